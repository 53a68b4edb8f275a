#include "programs/vantrel-desktop/ScreenSaverPanel.h"

#include "programs/vantrel-desktop/AutostartEntry.h"

#include "platform/dialogs/Controls.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/events/DescriptorWatch.h"
#include "platform/events/DialogLoop.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/TextCodec.h"
#include "platform/system/WindowsDirectory.h"
#include "settings/DesktopSettings.h"

#include <cstdlib>
#include <cstring>

namespace vantrel::desktop {

namespace {
// Posted from the set-up, so the preview starts once the panel is on screen.
constexpr std::uint32_t StartPreviewMessage = platform::WM_USER + 1;
constexpr const char* Caption = "Screen Saver";
}

ScreenSaverPanel::ScreenSaverPanel(PanelPrograms programs)
    : Dialog(nullptr, "ScreenSaverPanel"), programs_(std::move(programs))
{
}

ScreenSaverPanel::~ScreenSaverPanel() { stopPreview(); }

void ScreenSaverPanel::setupWindow()
{
    const DesktopSettings settings = DesktopSettings::read();
    // The saver chosen before is offered even where the search does not look.
    savers_ = FindSavers(platform::windowsDirectory(), {programs_.master, settings.saverPath});

    addListItem(NameId, NoSaver);
    int current = 0;
    for (std::size_t i = 0; i < savers_.size(); ++i) {
        addListItem(NameId, savers_[i].description);
        if (settings.active && savers_[i].path == settings.saverPath)
            current = int(i) + 1;
    }
    setListSelection(NameId, current);
    setItemRange(DelayId, DesktopSettings::ShortestDelayMinutes, DesktopSettings::LongestDelayMinutes);
    setItemInt(DelayId, settings.delayMinutes());
    setChecked(AutostartId, AutostartEntryExists());
    choiceChanged();
    post(StartPreviewMessage);
}

platform::LResult ScreenSaverPanel::windowProc(const platform::Message& message)
{
    if (message.id == StartPreviewMessage) {
        startPreview();
        return 0;
    }
    return Dialog::windowProc(message);
}

const SaverChoice* ScreenSaverPanel::chosenSaver() const
{
    const int index = listSelection(NameId) - 1;
    return index >= 0 && index < int(savers_.size()) ? &savers_[std::size_t(index)] : nullptr;
}

void ScreenSaverPanel::command(int id, int notification)
{
    // While a saver's own test or setup runs, the panel waits for it.
    if (running_)
        return;
    switch (id) {
    case NameId:
        if (notification == platform::CBN_SELCHANGE) {
            choiceChanged();
            stopPreview();
            startPreview();
        }
        return;
    case TestId:
        runChosen({});
        return;
    case SetupId:
        runChosen({"/c"});
        return;
    default:
        Dialog::command(id, notification);
    }
}

void ScreenSaverPanel::choiceChanged()
{
    const bool some = chosenSaver() != nullptr;
    enableItem(TestId, some);
    enableItem(SetupId, some);
}

void ScreenSaverPanel::startPreview()
{
    const SaverChoice* saver = chosenSaver();
    const auto area = itemWindowHandle(PreviewId);
    if (!saver || isDestroyed())
        return;
    if (!area) {
        // A desktop where no program may draw in another's window: the frame says so.
        setItemText(PreviewId, "No preview on this desktop: Test shows the saver.");
        return;
    }
    preview_ = platform::ChildProcess::start({saver->path, "--window-id", std::to_string(*area)});
    // A preview that cannot start leaves the area empty; Test and Setup say why.
}

void ScreenSaverPanel::stopPreview()
{
    if (preview_) {
        preview_->stop();
        preview_.reset();
    }
}

void ScreenSaverPanel::runChosen(std::vector<std::string> arguments)
{
    const SaverChoice* saver = chosenSaver();
    if (!saver)
        return;
    stopPreview();
    arguments.insert(arguments.begin(), saver->path);
    int error = 0;
    auto child = platform::ChildProcess::start(arguments, &error);
    if (!child) {
        complain("Cannot start " + saver->path + ": " + std::strerror(error));
        startPreview();
        return;
    }
    bool ended = false;
    platform::DescriptorWatch exit(child->exitDescriptor(), [&ended] {
        ended = true;
        platform::DialogLoop::wake();
    });
    running_ = true;
    platform::DialogLoop::run([&] { return ended || isDestroyed(); });
    running_ = false;
    // The program's quit, or the panel gone meanwhile, ends the saver too.
    if (!ended || isDestroyed())
        return;
    child->wait();
    // The saver's window or dialog had the focus; without a window manager nobody hands it back.
    bringToTop();
    startPreview();
}

void ScreenSaverPanel::ok()
{
    const SaverChoice* saver = chosenSaver();
    if (const auto stored = WriteDesktopSettings(saver ? saver->path : std::string(), itemInt(DelayId)); !stored) {
        complain(stored.error().message);
        return;
    }
    const auto written = isChecked(AutostartId) ? WriteAutostartEntry(programs_.watcher) : RemoveAutostartEntry();
    if (!written) {
        complain(written.error().message);
        return;
    }
    startWatcherIfNotRunning();
    stopPreview();
    Dialog::ok();
}

void ScreenSaverPanel::cancel()
{
    stopPreview();
    Dialog::cancel();
}

void ScreenSaverPanel::startWatcherIfNotRunning()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return;
    {
        // The watcher's own lock tells whether one runs; it is let go before one is started.
        const auto probe = platform::InstanceLock::take(programs_.watcher, display);
        if (probe && probe->previousInstance())
            return;
    }
    int error = 0;
    auto watcher = platform::ChildProcess::start({programs_.watcher}, &error);
    if (!watcher) {
        complain("Cannot start " + programs_.watcher + ": " + std::strerror(error));
        return;
    }
    watcher->detach();
}

void ScreenSaverPanel::complain(const std::string& text)
{
    platform::MessageBox::show(this, platform::utf8ToWindows1252(text), Caption,
                               platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}
