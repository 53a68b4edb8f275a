/*
 * Checks the password prompt on its own, with a bare window standing in for the saver. Each test
 * registers what to do when the box opens and then calls HandleDismissRequest, which returns once
 * the box has closed and says whether the password was accepted. The action must therefore be
 * registered before the call.
 */
#include "password/DismissHandling.h"
#include "password/PasswordCode.h"
#include "support/ScopedWindowsDirectory.h"

#include <fstream>
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/PromptDialog.h"
#include "platform/testing/DialogDriver.h"
#include "platform/events/EventLoop.h"
#include "saverfile/SaverContent.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantrel;
using platform::Dialog;
using platform::DialogDriver;
using platform::PromptDialog;

namespace {

class PasswordPromptBox : public ::testing::Test {
protected:
    testsupport::ScopedWindowsDirectory windows;
    vantrel::SaverContent content;

    // Answers every message with 0, so no saver behaviour mixes with what the prompt does.
    struct Saver : platform::Window {
        Saver() : Window(nullptr, "saver") {}
        platform::LResult windowProc(const platform::Message&) override { return 0; }
    } saver;

    void SetUp() override
    {
        content = SaverContent{};
        content.saverDescription = "Caf\xE9 Saver"; // Windows-1252, as the description field holds it
        content.settingsSection = "Screen Saver.Cafe";
        // The section has the same name as settingsSection above, and binary mode writes the line
        // ends exactly as given.
        std::ofstream(windows.controlIni(), std::ios::binary) << "[Screen Saver.Cafe]\r\nPWProtected=1\r\n";
    }
    void TearDown() override
    {
        // Drops an action that no box has used, so it cannot fire in a later test.
        DialogDriver::clearOpenActions();
        platform::EventLoop::current().reset();
        content = SaverContent{};
    }
};

}

TEST_F(PasswordPromptBox, ItIsCaptionedWithTheSaversDescription)
{
    DismissHandling dismissal(content);
    std::string caption;
    bool isPrompt = false;
    DialogDriver::onNextOpen([&](Dialog& d) {
        caption = d.title();
        isPrompt = dynamic_cast<PromptDialog*>(&d) != nullptr;
        d.done(platform::IDCANCEL);
    });
    EXPECT_FALSE(dismissal.HandleDismissRequest(saver));
    EXPECT_TRUE(isPrompt);
    EXPECT_EQ(caption, "Caf\xE9 Saver");
}

TEST_F(PasswordPromptBox, ThePasswordIsReadAsIntoA144ByteBuffer)
{
    // Text set by the program is not held to the edit's width, so 200 characters arrive; the
    // first 143 of them are the password.
    const struct {
        std::size_t storedLength;
        bool accepted;
    } cases[] = {{143, true}, {144, false}, {200, false}};
    // 143 characters and the closing null fill the 144 bytes. The 200 typed are cut to 143, which
    // match the first case; stored passwords of 144 and 200 are longer and are refused.
    for (const auto& c : cases) {
        content.storedPasswordCode = EncodePassword(std::string(c.storedLength, 'x'));
        // Built anew for each case, so an earlier acceptance does not carry over.
        DismissHandling dismissal(content);
        DialogDriver::onNextOpen([](Dialog& d) {
            d.setItemText(PromptDialog::EntryId, std::string(200, 'x'));
            d.post(platform::WM_COMMAND, platform::IDOK);
        });
        EXPECT_EQ(dismissal.HandleDismissRequest(saver), c.accepted) << c.storedLength;
        EXPECT_EQ(dismissal.passwordAccepted(), c.accepted) << c.storedLength;
    }
}

TEST_F(PasswordPromptBox, TheRememberedPromptGoesWithItsBox)
{
    DismissHandling dismissal(content);
    platform::Window* whileUp = nullptr;
    DialogDriver::onNextOpen([&](Dialog& d) {
        whileUp = dismissal.promptWindow();
        EXPECT_EQ(whileUp, &d);
        d.done(platform::IDCANCEL);
    });
    EXPECT_FALSE(dismissal.HandleDismissRequest(saver));
    // The box is gone by now, so the pointer is only compared with null and must not be followed.
    EXPECT_NE(whileUp, nullptr);
    EXPECT_EQ(dismissal.promptWindow(), nullptr);
}
