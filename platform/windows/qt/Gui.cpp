#include "platform/windows/qt/Gui.h"

#include "platform/drawing/qt/QtApplication.h"
#include "platform/events/DescriptorWatch.h"
#include "platform/windows/Display.h"
#include "platform/windows/GuiSession.h"
#include "platform/windows/qt/NativeWindow.h"
#include "platform/windows/qt/ScreenGuard.h"
#include "platform/windows/Window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace platform {

Gui::Gui()
{
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, [this] { nextWake_ += std::chrono::milliseconds(wake_.interval()); });
}

Gui& Gui::ensure()
{
    QtApplication::ensure();
    // A pointer hidden before the GUI existed stays hidden now that it does.
    if (QtApplication::takeFresh())
        Cursor::guiStarted();
    DescriptorWatch::joinToolkit();
    static Gui* gui = new Gui; // lives as long as the process: Qt objects outlive main's locals
    EventLoop::current().setSystemEvents(gui);
    return *gui;
}

void Gui::pump(bool wait, std::optional<std::uint32_t> waitMs)
{
    using namespace std::chrono;
    if (toolkitIdle()) {
        // Nothing of the toolkit shows: the program's own descriptors are all there is to wait
        // on, and a frame costs the toolkit nothing. Its chores (objects it deletes later, its
        // timers) get a turn now and then, in a wake the loop has anyway.
        if (wake_.isActive())
            wake_.stop();
        const auto longest = std::uint32_t(duration_cast<milliseconds>(ToolkitChoresPeriod).count());
        DescriptorWatch::waitAny(wait ? std::min(waitMs.value_or(longest), longest) : 0);
        if (steady_clock::now() - lastToolkitPump_ >= ToolkitChoresPeriod)
            pumpToolkit(false);
    } else {
        if (wait && waitMs)
            wakeIn(*waitMs);
        else if (wait)
            wake_.stop(); // nothing is due: only input wakes the loop
        pumpToolkit(wait);
    }
    // Whatever handles the next message may draw: what was presented must have been shown.
    for (Window* window : windows_) {
        if (window->native())
            window->native()->settle();
    }
}

void Gui::pumpToolkit(bool wait)
{
    QCoreApplication::processEvents(wait ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    lastToolkitPump_ = std::chrono::steady_clock::now();
}

bool Gui::toolkitIdle() const
{
    // Only windows that show without the toolkit, and none of its own on screen or off.
    if (windows_.empty())
        return false;
    for (const Window* window : windows_) {
        if (!window->native() || !window->native()->showsWithoutToolkit())
            return false;
    }
    // (The list of all windows is the toolkit's own, shared; the top-level one would be made anew.)
    for (const QWindow* window : QGuiApplication::allWindows()) {
        if (window->isTopLevel() && window->isVisible())
            return false;
    }
    return true;
}

void Gui::wakeIn(std::uint32_t ms)
{
    using namespace std::chrono;
    const auto due = steady_clock::now() + milliseconds(ms);
    const auto off = due > nextWake_ ? due - nextWake_ : nextWake_ - due;
    if (wake_.isActive() && wake_.interval() == int(ms) && off < milliseconds(1))
        return;
    wake_.start(int(ms));
    nextWake_ = due;
}

void Gui::present()
{
    for (Window* window : std::vector<Window*>(windows_)) {
        const Rect dirty = window->takeDirty();
        if (!dirty.isEmpty() && window->native())
            window->native()->present(dirty);
    }
    // After the presents: the saver's first picture does not wait for the guard's round trips.
    ScreenGuard::instance().keep();
}

void Gui::attach(Window* window)
{
    auto& list = ensure().windows_;
    if (std::find(list.begin(), list.end(), window) == list.end())
        list.push_back(window);
}

void Gui::detach(Window* window)
{
    auto& list = ensure().windows_;
    std::erase(list, window);
}

}

namespace platform {

GuiSession::~GuiSession()
{
    EventLoop::current().reset();
    EventLoop::current().setSystemEvents(nullptr);
    ScreenGuard::instance().reset();
    QtApplication::takeDown();
    Cursor::guiStopped();
}

}
