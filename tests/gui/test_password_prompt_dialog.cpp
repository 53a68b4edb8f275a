#include "password/DismissHandling.h"
#include "platform/dialogs/PromptDialog.h"
#include "support/ScopedWindowsDirectory.h"

#include <fstream>
#include "platform/dialogs/Controls.h"
#include "platform/testing/DialogDriver.h"
#include "platform/events/EventLoop.h"
#include "platform/windows/qt/NativeWindow.h"
#include "saverfile/SaverContent.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>

using namespace vantrel;
using platform::Dialog;
using platform::DialogDriver;

namespace {

class PromptDialogTest : public ::testing::Test {
protected:
    vantrel::SaverContent content;

    void SetUp() override
    {
        content = SaverContent{};
        content.saverDescription = "Caf\xE9 Saver"; // Windows-1252, as the description field holds it
    }
    void TearDown() override
    {
        DialogDriver::clearOpenActions();
        platform::EventLoop::current().reset();
        content = SaverContent{};
    }
};

}

TEST_F(PromptDialogTest, SetUpCaptionsItWithTheDescriptionAndPutsItOnTopInItsTemplatePlace)
{
    PromptDialog prompt("password", content.saverDescription);
    std::string shownCaption;
    bool topmost = false;
    bool stayOnTopFlag = false;
    platform::Rect place;
    DialogDriver::onNextOpen([&](Dialog& d) {
        shownCaption = d.native()->widget()->windowTitle().toStdString();
        topmost = d.isTopmost();
        stayOnTopFlag = d.native()->widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        place = d.windowRect();
        d.done(platform::IDCANCEL);
    });
    EXPECT_EQ(prompt.exec(), platform::IDCANCEL);
    EXPECT_EQ(prompt.title(), "Caf\xE9 Saver");
    EXPECT_EQ(shownCaption, "Caf\xC3\xA9 Saver");
    EXPECT_TRUE(topmost);
    EXPECT_TRUE(stayOnTopFlag);
    // The template's place, not moved by being made topmost.
    const platform::Rect expected = prompt.units().toPixels(prompt.dialogTemplate().place);
    EXPECT_EQ(place.left, expected.left);
    EXPECT_EQ(place.top, expected.top);
    EXPECT_EQ(place.width(), expected.width());
    EXPECT_EQ(place.height(), expected.height());
}

TEST_F(PromptDialogTest, OkKeepsTheEntryAndCancelKeepsNothing)
{
    {
        PromptDialog prompt("password", content.saverDescription);
        DialogDriver::onNextOpen([](Dialog& d) { d.done(platform::IDCANCEL); });
        EXPECT_EQ(prompt.exec(), platform::IDCANCEL);
        EXPECT_EQ(prompt.entry(), std::nullopt);
    }

    for (const char* typed : {"Secret1", ""}) {
        PromptDialog prompt("password", content.saverDescription);
        DialogDriver::onNextOpen([typed](Dialog& d) {
            DialogDriver driver(d);
            driver.type(PromptDialog::EntryId, typed);
            driver.key(DialogDriver::Key::Enter); // the default button is OK
        });
        EXPECT_EQ(prompt.exec(), platform::IDOK) << typed;
        EXPECT_EQ(prompt.entry(), typed);
    }
}

TEST_F(PromptDialogTest, TheEntryIsReadAsIntoA144ByteBuffer)
{
    PromptDialog prompt("password", content.saverDescription);
    DialogDriver::onNextOpen([](Dialog& d) {
        // Text set by the program is not held to the edit's width, so more than 143 arrive.
        d.setItemText(PromptDialog::EntryId, std::string(200, 'x'));
        d.post(platform::WM_COMMAND, platform::IDOK);
    });
    EXPECT_EQ(prompt.exec(), platform::IDOK);
    EXPECT_EQ(prompt.entry(), std::string(143, 'x'));
}

TEST_F(PromptDialogTest, TheRememberedPromptGoesWithItsBox)
{
    testsupport::ScopedWindowsDirectory windows;
    content.settingsSection = "Screen Saver.Cafe";
    std::ofstream(windows.controlIni(), std::ios::binary) << "[Screen Saver.Cafe]\r\nPWProtected=1\r\n";
    struct Saver : platform::Window {
        Saver() : Window(nullptr, "saver") {}
        platform::LResult windowProc(const platform::Message&) override { return 0; }
    } saver;
    DismissHandling dismissal(content);
    platform::Window* whileUp = nullptr;
    DialogDriver::onNextOpen([&](Dialog& d) {
        whileUp = dismissal.promptWindow();
        EXPECT_EQ(whileUp, &d);
        d.done(platform::IDCANCEL);
    });
    EXPECT_FALSE(dismissal.HandleDismissRequest(saver));
    EXPECT_NE(whileUp, nullptr);
    EXPECT_EQ(dismissal.promptWindow(), nullptr);
}
