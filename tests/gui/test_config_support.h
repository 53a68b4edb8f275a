#pragma once

// Helpers shared by the configuration dialog tests: scripted common dialogs, a fixture that
// gives each test its own Windows directory and saver content, and a record of the boxes
// that open.

#include "test_dialog_support.h"

#include "config/ConfigurationDialog.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/dialogs/Controls.h"
#include "platform/testing/DialogDriver.h"
#include "platform/system/Profile.h"
#include "saverfile/SaverContent.h"
#include "shell/SaverApplication.h"
#include "support/RunningMaster.h"
#include "support/ScopedWindowsDirectory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace configtest {

constexpr const char* MasterSection = "Screen Saver.Vantrel 1.5";

// Answers each common dialog from its own queue (an empty queue answers Cancel) and keeps what
// each was asked.
class ScriptedDialogs : public platform::CommonDialogProvider {
public:
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<std::optional<platform::ColorRef>> colourAnswers;
    std::vector<std::string> openAsked;
    std::vector<std::vector<platform::FileFilter>> openFilters;
    std::vector<std::string> saveAsked;
    std::vector<platform::ColorRef> colourAsked;
    std::vector<std::array<platform::ColorRef, 16>> customAsked;
    std::vector<platform::Window*> owners;

    std::optional<std::string> openFile(platform::Window* owner, const std::string& pattern,
        const std::vector<platform::FileFilter>& filters) override
    {
        owners.push_back(owner);
        openAsked.push_back(pattern);
        openFilters.push_back(filters);
        return take(openAnswers);
    }
    std::optional<std::string> saveFile(platform::Window* owner, const std::string& initialPath) override
    {
        owners.push_back(owner);
        saveAsked.push_back(initialPath);
        return take(saveAnswers);
    }
    std::optional<platform::ColorRef> chooseColor(platform::Window* owner, platform::ColorRef initial,
        std::array<platform::ColorRef, 16>& custom) override
    {
        owners.push_back(owner);
        colourAsked.push_back(initial);
        customAsked.push_back(custom);
        custom.fill(platform::rgb(1, 2, 3)); // what a user defines there
        return take(colourAnswers);
    }

private:
    template <typename T>
    static std::optional<T> take(std::deque<std::optional<T>>& answers)
    {
        if (answers.empty())
            return std::nullopt;
        auto answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
};

// One box that opened: its template, caption and what its controls showed, as it came up.
struct OpenedBox {
    std::string name;
    std::string caption;
    platform::Window* parent = nullptr;
    bool topmost = false;
    std::string text; // a message box's text
};

// Acts once on the main window of the pass being run, from a timer of the program's loop, as
// input would arrive while the pass runs.
class PassDriver : public platform::Window {
public:
    explicit PassDriver(std::function<void(platform::Window&)> act) : Window(nullptr, "pass driver"), act_(std::move(act))
    {
        setTimer(1, 1);
    }
    platform::LResult windowProc(const platform::Message& message) override
    {
        platform::Application* application = platform::Application::current();
        if (message.id == platform::WM_TIMER && act_ && application && application->mainWindow()
            && application->mainWindow()->isVisible()) {
            killTimer(1);
            auto act = std::move(act_);
            act_ = nullptr;
            act(*application->mainWindow());
        }
        return 0;
    }

private:
    std::function<void(platform::Window&)> act_;
};

// One pass of the start-up loop, as the program runs it: the application object is built,
// chooses its main window, shows and runs it until it goes. `act` runs once on the shown main
// window. The RunMode the pass leaves tells whether another pass follows.
inline vantrel::RunMode runOnePass(vantrel::SaverContent& content, vantrel::PictureChoice& picture, vantrel::RunMode mode,
                                std::function<void(platform::Window&)> act)
{
    PassDriver driver(std::move(act));
    vantrel::SaverApplication application(content, picture, mode);
    application.setShowCommand(platform::ShowCommand::Hide);
    application.run();
    return application.nextRunMode();
}

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EventLoop::current().reset();
        ASSERT_TRUE(testsupport::startAsTheMaster(content));
        content.saverDescription = "Vantrel 1.5";
        content.settingsSection = MasterSection;
        platform::CommonDialogs::setProvider(&dialogs);
    }
    void TearDown() override
    {
        dialog.reset();
        platform::CommonDialogs::setProvider(nullptr);
        platform::DialogDriver::clearOpenActions();
        dialogtest::drain();
        platform::EventLoop::current().reset();
        content = vantrel::SaverContent{};
    }

    // The dialog of a Configure pass, created and shown as the application would.
    vantrel::ConfigurationDialog& open(std::string_view templateName = "ConfigDialog")
    {
        dialog = std::make_unique<vantrel::ConfigurationDialog>(nullptr, templateName, content, picture, choice);
        EXPECT_TRUE(dialog->create());
        dialog->show(platform::ShowCommand::Show);
        dialogtest::drain();
        return *dialog;
    }
    platform::DialogDriver driver() { return platform::DialogDriver(*dialog); }
    // Clicks a control of the dialog and lets the command run.
    void click(int id)
    {
        ASSERT_TRUE(driver().click(id)) << id;
        dialogtest::drain();
    }
    // The dialog has closed and its object is gone, as at the end of a pass.
    void closeAndDestroy(int id)
    {
        click(id);
        EXPECT_TRUE(dialog->isDestroyed());
        dialog.reset();
    }

    // What the next modal box does once it is up; it is recorded in `opened` first.
    void whenBoxOpens(std::function<void(platform::Dialog&, platform::DialogDriver&)> act)
    {
        platform::DialogDriver::onNextOpen([this, act](platform::Dialog& box) {
            platform::DialogDriver boxDriver(box);
            OpenedBox seen{box.dialogTemplate().name, box.title(), box.parent(), box.isTopmost(), {}};
            if (box.hasItem(0xFFFF))
                seen.text = boxDriver.shownText(0xFFFF);
            opened.push_back(seen);
            act(box, boxDriver);
        });
    }
    void whenBoxOpensClick(int id)
    {
        whenBoxOpens([id](platform::Dialog& box, platform::DialogDriver& d) {
            if (!d.click(id)) {
                ADD_FAILURE() << "no button " << id << " in " << box.dialogTemplate().name;
                box.done(platform::IDCANCEL); // a box left up would hold the test for ever
            }
        });
    }
    std::vector<std::string> openedNames() const
    {
        std::vector<std::string> names;
        for (const auto& box : opened)
            names.push_back(box.name);
        return names;
    }

    // What another program reading CONTROL.INI now would find.
    std::optional<std::string> onDisk(std::string_view key, std::string_view section = MasterSection) const
    {
        platform::Profile fresh(windows.controlIni().string());
        const std::string value = fresh.getString(section, key, "\x01missing", 256);
        return value == "\x01missing" ? std::nullopt : std::optional<std::string>(value);
    }
    void writeControlIni(const std::string& text) const
    {
        testsupport::writeFile(windows.controlIni(), std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // One pass of the start-up loop in `mode`; the mode it leaves is the next one.
    void runPass(std::function<void(platform::Window&)> act) { mode = runOnePass(content, picture, mode, std::move(act)); }

    vantrel::SaverContent content;
    vantrel::PictureChoice picture;
    vantrel::ConfigurationDialog::Choice choice = vantrel::ConfigurationDialog::Choice::Close;
    vantrel::RunMode mode = vantrel::RunMode::Configure;
    testsupport::ScopedWindowsDirectory windows;
    testsupport::TempDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<vantrel::ConfigurationDialog> dialog;
    std::vector<OpenedBox> opened;
};

}
