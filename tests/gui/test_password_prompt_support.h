/*
 * Runs a saver window inside the test and plays the user at its password prompts. SetUp arms the
 * dialog driver, so each box that opens while the test's loop runs is passed to `seen`, which
 * records it in `opened` and then plays the next entry of `answers`. A test fills `content` and
 * `answers`, calls `open`, posts dismissals or timed actions, and pumps messages with `runUntil`
 * until its condition holds. The window reads `content` while it lives, so the two share state
 * until TearDown.
 */
#pragma once

// A protected saver window run in-process with scripted answers to its password prompts.

#include "display/SaverWindow.h"
#include "password/PasswordCode.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/PromptDialog.h"
#include "platform/testing/DialogDriver.h"
#include "platform/events/EventLoop.h"
#include "saverfile/SaverContent.h"
#include "support/RunningMaster.h"
#include "support/ScriptedRandom.h"
#include "support/ScopedWindowsDirectory.h"
#include "support/TestSupport.h"

#include "support/Later.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace prompttest {

using namespace vantrel;
using platform::PromptDialog;

using testsupport::Later;

// What a test saw of one box when it opened.
struct Opened {
    std::string caption;
    bool isPrompt = false;
    bool entryEmpty = false;
    bool topmost = false;
    bool saverDestroyed = false;
};

class PromptFlow : public ::testing::Test {
protected:
    using Answer = std::function<void(platform::Dialog&, platform::DialogDriver&)>;
    static constexpr const char* Description = "Harbour Lights";

    void SetUp() override
    {
        // Messages and timers left by an earlier test must be gone before the master starts.
        platform::EventLoop::current().reset();
        ASSERT_TRUE(testsupport::startAsTheMaster(content));
        content.saverDescription = Description;
        content.settingsSection = std::string("Screen Saver.") + Description;
        answerEveryBox();
    }
    void TearDown() override
    {
        // Scheduled actions may refer to the window, so they go first. The window goes before
        // `content` is replaced, because it still reads it.
        laters.clear();
        window.reset();
        platform::DialogDriver::clearOpenActions();
        platform::EventLoop::current().reset();
        content = SaverContent{};
    }

    // Replaces the whole ini file, so a second call leaves one value, not two. With "1" the file
    // reads [Screen Saver.Harbour Lights] and then PWProtected=1. Binary mode keeps the line ends
    // as written, and the temporary stream is closed by the time the method returns.
    void writeProtection(const std::string& value)
    {
        std::ofstream(windows.controlIni(), std::ios::binary)
            << "[" << content.settingsSection << "]\r\nPWProtected=" << value << "\r\n";
    }
    void storePassword(const std::string& typed) { content.storedPasswordCode = EncodePassword(typed); }

    // The reference holds until the next `open` or TearDown. The wait hook does nothing, so
    // computing frames costs the test no waiting.
    SaverWindow& open()
    {
        SaverWindow::Options options;
        options.random = std::make_unique<testsupport::ScriptedRandom>();
        options.waitMessage = [] {};
        window = std::make_unique<SaverWindow>(nullptr, "Vantrel", content, std::move(options));
        EXPECT_TRUE(window->create());
        window->show(platform::ShowCommand::Show);
        return *window;
    }
    // Posts and returns: no request is handled before the loop runs. With a higher count, several
    // requests stand in the queue together.
    void dismiss(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            window->post(saverkit::SaverWindowBase::DismissRequest);
    }
    void timer() { window->windowProc({window.get(), platform::WM_TIMER, SaverWindow::AnimationTimer, 0}); }

    // The program's loop, until `done` or the time is up.
    bool runUntil(const std::function<bool()>& done, int ms = 10000)
    {
        auto& loop = platform::EventLoop::current();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The condition is tested before each message, so nothing is dispatched once it holds. The
        // time limit is also looked at just between messages: it cannot break off a dispatch that
        // does not return.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            platform::Message m;
            if (loop.peek(m, platform::PeekMode::Remove))
                loop.dispatch(m);
        }
        return true;
    }
    // Every box that opens is seen and answered by the script; one the script does not
    // expect is cancelled, so a fault cannot hang the run.
    void answerEveryBox()
    {
        // Clearing first makes a repeated call start again at forty instead of adding to what is
        // left.
        platform::DialogDriver::clearOpenActions();
        for (int i = 0; i < 40; ++i)
            platform::DialogDriver::onNextOpen([this](platform::Dialog& d) { seen(d); });
    }
    bool closed() const { return window->isDestroyed(); }
    bool framesReady() const { return window->generator() && window->generator()->framesReady(); }

    // Runs `action` from the queue `ms` from now.
    void after(std::uint32_t ms, std::function<void()> action)
    {
        // The entry stays owned after it has run, until TearDown clears the list.
        laters.push_back(std::make_unique<Later>(ms, std::move(action)));
    }
    static Answer typeAndEnter(std::string text)
    {
        return [text](platform::Dialog&, platform::DialogDriver& d) {
            d.type(PromptDialog::EntryId, text);
            d.key(platform::DialogDriver::Key::Enter);
        };
    }
    static Answer cancel()
    {
        return [](platform::Dialog&, platform::DialogDriver& d) { d.key(platform::DialogDriver::Key::Escape); };
    }

    SaverContent content;
    // One is used up per prompt, from the front; boxes of other kinds take none.
    std::deque<Answer> answers;
    std::vector<Opened> opened;
    std::unique_ptr<SaverWindow> window;
    testsupport::ScopedWindowsDirectory windows;
    std::vector<std::unique_ptr<Later>> laters;

private:
    void seen(platform::Dialog& d)
    {
        // The box is recorded before it is answered, since the answer may close it or change its
        // entry.
        Opened o;
        o.caption = d.title();
        o.isPrompt = dynamic_cast<PromptDialog*>(&d) != nullptr;
        o.entryEmpty = d.itemText(PromptDialog::EntryId).empty();
        o.topmost = d.isTopmost();
        o.saverDestroyed = window && window->isDestroyed();
        opened.push_back(o);
        platform::DialogDriver driver(d);
        if (!o.isPrompt) {
            d.done(platform::IDCANCEL);
            return;
        }
        if (answers.empty()) {
            // Out of script: nothing is owed any more, so the saver goes at the next request
            // and the run ends.
            content.storedPasswordCode.clear();
            writeProtection("0");
            d.done(platform::IDCANCEL);
            return;
        }
        // Taken off the queue before it runs: an answer can lead to another box, and the nested
        // call must then find the next answer in front.
        Answer answer = std::move(answers.front());
        answers.pop_front();
        answer(d, driver);
    }
};

}
