/*
 * Checks the password prompt as it opens, closes and keeps what was typed. Each test queues an
 * action with onNextOpen() before it calls exec() or ask(), because those calls return only after
 * the action has ended the dialog. The return value and the kept entry are then compared with what
 * the action did.
 */
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/PromptDialog.h"
#include "platform/events/EventLoop.h"
#include "platform/testing/DialogDriver.h"
#include "platform/windows/qt/NativeWindow.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

using platform::Dialog;
using platform::DialogDriver;
using platform::PromptDialog;

namespace {

// Windows-1252, as the system's texts are.
constexpr char Caption[] = "Caf\xE9 Saver";

class DialogPrompt : public ::testing::Test {
protected:
    void TearDown() override
    {
        // An action that no dialog used up would otherwise wait for the first dialog of a later
        // test.
        DialogDriver::clearOpenActions();
        platform::EventLoop::current().reset();
    }
};

}

TEST_F(DialogPrompt, SetUpCaptionsItAsGivenAndPutsItOnTopInItsTemplatePlace)
{
    PromptDialog prompt("password", Caption, 144);
    std::string shownCaption;
    bool topmost = false;
    bool stayOnTopFlag = false;
    platform::Rect place;
    // The values are copied out while the dialog is open, since done() ends it before the checks
    // below run.
    DialogDriver::onNextOpen([&](Dialog& d) {
        shownCaption = d.native()->widget()->windowTitle().toStdString();
        topmost = d.isTopmost();
        stayOnTopFlag = d.native()->widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        place = d.windowRect();
        d.done(platform::IDCANCEL);
    });
    EXPECT_EQ(prompt.exec(), platform::IDCANCEL);
    EXPECT_EQ(prompt.title(), "Caf\xE9 Saver");
    // Windows-1252 byte E9 is U+00E9, which toStdString() writes as the two UTF-8 bytes C3 A9;
    // title() keeps the single byte.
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

TEST_F(DialogPrompt, OkKeepsTheEntryAndCancelKeepsNothing)
{
    {
        PromptDialog prompt("password", Caption, 144);
        DialogDriver::onNextOpen([](Dialog& d) { d.done(platform::IDCANCEL); });
        EXPECT_EQ(prompt.exec(), platform::IDCANCEL);
        EXPECT_EQ(prompt.entry(), std::nullopt);
    }
    {
        PromptDialog prompt("password", Caption, 144);
        DialogDriver::onNextOpen([](Dialog& d) { d.done(platform::IDCANCEL); });
        EXPECT_EQ(prompt.ask(), std::nullopt);
    }

    // An empty text confirmed with OK is still an entry: ask() gives "", and nullopt stays the
    // mark of Cancel.
    for (const char* typed : {"Secret1", ""}) {
        PromptDialog prompt("password", Caption, 144);
        DialogDriver::onNextOpen([typed](Dialog& d) {
            DialogDriver driver(d);
            driver.type(PromptDialog::EntryId, typed);
            driver.key(DialogDriver::Key::Enter); // the default button is OK
        });
        EXPECT_EQ(prompt.ask(), typed);
        EXPECT_EQ(prompt.entry(), typed);
    }
}

TEST_F(DialogPrompt, TheEntryIsReadAsIntoABufferOfTheSizeGiven)
{
    // The size includes room for a closing null, so of the 200 characters set below 144 keeps 143
    // and 10 keeps 9.
    for (const std::size_t size : {std::size_t(144), std::size_t(10)}) {
        PromptDialog prompt("password", Caption, size);
        DialogDriver::onNextOpen([](Dialog& d) {
            // Text set by the program is not held to the edit's width, so more than fits arrives.
            d.setItemText(PromptDialog::EntryId, std::string(200, 'x'));
            d.post(platform::WM_COMMAND, platform::IDOK);
        });
        EXPECT_EQ(prompt.exec(), platform::IDOK) << size;
        EXPECT_EQ(prompt.entry(), std::string(size - 1, 'x')) << size;
    }
}
