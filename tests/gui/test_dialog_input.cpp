#include "test_dialog_support.h"

#include "platform/dialogs/Controls.h"
#include "platform/dialogs/qt/DialogNative.h"
#include "platform/testing/DialogDriver.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <vector>

using namespace platform;
using dialogtest::RecordingDialog;
using Key = DialogDriver::Key;

namespace {

// Runs the template as a modal box, acts on it once it is up, and returns the end code.
int runModal(RecordingDialog& dialog, std::function<void(DialogDriver&)> act)
{
    DialogDriver::onNextOpen([act](Dialog& opened) {
        DialogDriver driver(opened);
        act(driver);
    });
    return dialog.exec();
}

}

TEST(DialogInput, EscapeAndTheCloseBoxSendCommandTwo)
{
    // CorpDialog's button 2 is hidden, and NameSaver has no system menu: both still cancel.
    for (const char* name : {"password", "CorpDialog", "NameSaver", "SaverSaved"}) {
        SCOPED_TRACE(name);
        RecordingDialog escaped(nullptr, name);
        EXPECT_EQ(runModal(escaped, [](DialogDriver& d) { d.key(Key::Escape); }), IDCANCEL);
        EXPECT_TRUE(escaped.got(IDCANCEL, BN_CLICKED));
        EXPECT_TRUE(escaped.isDestroyed());

        RecordingDialog closed(nullptr, name);
        EXPECT_EQ(runModal(closed, [](DialogDriver& d) { d.closeBox(); }), IDCANCEL);
        EXPECT_TRUE(closed.got(IDCANCEL, BN_CLICKED));
    }
}

TEST(DialogInput, EnterPressesTheDefaultButtonOrTheFocusedOne)
{
    const struct {
        const char* name;
        int focus; // 0: leave the focus where the dialog put it
        int expected;
    } cases[] = {
        {"password", 0, IDOK},   // focus in the edit: the default button
        {"CorpDialog", 0, IDOK}, // the hidden default button 2 does not count
        {"SaverSaved", 0, IDCANCEL}, // its only, default button is 2
        {"NewPassword", IDCANCEL, IDCANCEL}, // a focused push button is the one Enter presses
        {"FileExists", IDOK, IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDialog dialog(nullptr, c.name);
        const int focus = c.focus;
        EXPECT_EQ(runModal(dialog,
                      [&dialog, focus](DialogDriver& d) {
                          if (focus)
                              dialog.setFocusItem(focus);
                          d.key(Key::Enter);
                      }),
            c.expected);
        EXPECT_TRUE(dialog.got(c.expected, BN_CLICKED));
    }
}

TEST(DialogInput, TabWalksTheTabStopsInTemplateOrder)
{
    const struct {
        const char* name;
        std::vector<int> disabled;
        std::vector<int> order; // from the first focus, then one Tab each
    } cases[] = {
        {"NewPassword", {}, {104, 105, 106, 1, 2, 104}},
        {"NewPassword", {100, 104}, {105, 106, 1, 2, 105}},
        {"password", {}, {101, 1, 2, 101}},
        // The decorations 802 to 805 are disabled and the logo 801 is no tab stop; the hidden
        // button never takes the focus.
        {"ConfigDialog", {}, {2, 103, 102, 106, 104, 105, 701, 702, 703, 2}},
        {"CorpDialog", {}, {1, 601, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog dialog(nullptr, c.name);
        ASSERT_TRUE(dialog.create());
        for (int id : c.disabled)
            dialog.enableItem(id, false);
        dialog.show(ShowCommand::Show);
        DialogDriver driver(dialog);
        std::vector<int> walked{dialog.focusItem()};
        while (walked.size() < c.order.size()) {
            driver.key(Key::Tab);
            walked.push_back(dialog.focusItem());
        }
        EXPECT_EQ(walked, c.order);
        // Shift+Tab walks back the same way.
        driver.key(Key::BackTab);
        EXPECT_EQ(dialog.focusItem(), c.order[c.order.size() - 2]);
    }
    dialogtest::drain();
}

TEST(DialogInput, ButtonsAndCheckBoxesReportClicks)
{
    RecordingDialog dialog(nullptr, "CorpDialog");
    ASSERT_TRUE(dialog.create());
    dialog.show(ShowCommand::Show);
    DialogDriver driver(dialog);
    EXPECT_FALSE(dialog.isChecked(601));
    EXPECT_TRUE(driver.click(601));
    EXPECT_TRUE(dialog.isChecked(601)); // automatic: it toggled itself
    EXPECT_FALSE(driver.click(602));    // disabled: no click
    dialog.enableItem(602, true);
    EXPECT_TRUE(driver.click(602));
    dialogtest::drain();
    EXPECT_TRUE(dialog.got(601, BN_CLICKED));
    EXPECT_TRUE(dialog.got(602, BN_CLICKED));
    EXPECT_FALSE(dialog.isDestroyed());
    EXPECT_FALSE(dialog.isItemVisible(2));
    EXPECT_TRUE(dialog.isItemVisible(1));
}

TEST(DialogInput, ABoxRefusingInputTakesNothingAndGetsItsFocusBack)
{
    // While another program holds the keyboard the box over the saver refuses input: no control
    // takes keys or clicks, and no caret shows; back again, the focus is where it was and
    // nothing typed before is lost.
    RecordingDialog dialog(nullptr, "password");
    std::string typed;
    bool refused = false, focusBack = false;
    const int code = runModal(dialog, [&](DialogDriver& d) {
        auto* native = dynamic_cast<DialogNative*>(dialog.native());
        ASSERT_NE(native, nullptr);
        ASSERT_TRUE(d.type(101, "ab"));
        native->setTakesInput(false);
        refused = !d.type(101, "x") && !d.click(IDCANCEL) && !native->item(101)->hasFocus()
            && !native->widget()->isEnabled();
        native->setTakesInput(false); // said twice: still the focus it had first
        native->setTakesInput(true);
        focusBack = native->widget()->focusWidget() == native->item(101);
        ASSERT_TRUE(d.type(101, "c"));
        typed = dialog.itemText(101);
        d.click(IDOK);
    });
    EXPECT_TRUE(refused);
    EXPECT_TRUE(focusBack);
    EXPECT_EQ(typed, "abc");
    EXPECT_EQ(code, IDOK);
}
