/*
 * Runs real message boxes through MessageBox::show and also measures one layout that is never
 * opened. show() returns only once its box has been answered, so whatever acts on the box is
 * queued beforehand: showAndAct registers an action that copies the open box's looks into the
 * fixture and then presses something. The assertions read those copies afterwards. The last test
 * answers its box from a timer instead, which needs the box's own wait to go on dispatching
 * messages.
 */
#include "test_dialog_support.h"

#include "platform/dialogs/Controls.h"
#include "platform/testing/DialogDriver.h"
#include "platform/dialogs/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace platform;
using Key = DialogDriver::Key;

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The queue of open actions is static, so one left over here would act on the first box of
        // a later test.
        DialogDriver::clearOpenActions();
        EventLoop::current().reset();
    }

    // Shows the box and acts on it once it is up; returns what show() returned.
    int showAndAct(std::string_view text, unsigned style, std::function<void(Dialog&, DialogDriver&)> act)
    {
        // This has to be registered before show(), which blocks. The looks are copied before act
        // runs, because act normally ends the box.
        DialogDriver::onNextOpen([this, act](Dialog& box) {
            DialogDriver driver(box);
            shown = driver.shownText(MessageBox::TextId);
            caption = box.title();
            hasIcon = box.hasItem(MessageBox::IconId);
            lineHeight = box.units().baseY();
            textHeight = box.itemRect(MessageBox::TextId).height();
            act(box, driver);
        });
        return MessageBox::show(nullptr, text, "Change Password", style);
    }

    // These describe the latest box only: each showAndAct overwrites them, so check them before
    // the next call.
    std::string shown;
    std::string caption;
    bool hasIcon = false;
    int lineHeight = 0;
    int textHeight = 0;
};

}

TEST_F(MessageBoxTest, ALoneCarriageReturnBreaksTheLine)
{
    EXPECT_EQ(showAndAct("First line\rSecond line", MB_OK, [](Dialog&, DialogDriver& d) { d.key(Key::Enter); }), IDOK);
    EXPECT_EQ(shown, "First line\nSecond line");
    // With a line height of 13 pixels, the text must be 26 to 38 high: a dropped return would give
    // one line, a doubled one three.
    EXPECT_GE(textHeight, 2 * lineHeight);
    EXPECT_LT(textHeight, 3 * lineHeight);

    // The change-password message: two returns make an empty line between its sentences.
    const char* wrong = "The value for Old Password is not correct.\r\rCheck your screen-saver password, and then try again";
    EXPECT_EQ(showAndAct(wrong, MB_OK | MB_ICONSTOP, [](Dialog&, DialogDriver& d) { d.key(Key::Enter); }), IDOK);
    EXPECT_EQ(shown, "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again");
    // Sentence, empty line, sentence make three lines at least; there is no upper bound because a
    // long sentence may wrap.
    EXPECT_GE(textHeight, 3 * lineHeight);
    EXPECT_TRUE(hasIcon);
    EXPECT_EQ(caption, "Change Password");

    // A return before a line feed is one break, and a '&' shows as it is.
    EXPECT_EQ(showAndAct("A & B\r\nC", MB_OK, [](Dialog&, DialogDriver& d) { d.key(Key::Enter); }), IDOK);
    EXPECT_EQ(shown, "A & B\nC");
    // The call before left this true, so the false was set by this box.
    EXPECT_FALSE(hasIcon);
}

TEST_F(MessageBoxTest, ButtonsEscapeAndTheDefaultAnswerAsTheSystemDoes)
{
    // The buttons count in the order Yes, No, Cancel, so MB_DEFBUTTON2 makes Enter answer No, and
    // MB_DEFBUTTON3 puts Space on Cancel.
    const struct {
        unsigned style;
        std::function<void(Dialog&, DialogDriver&)> act;
        int expected;
    } cases[] = {
        {MB_OK, [](Dialog&, DialogDriver& d) { d.key(Key::Escape); }, IDOK},
        {MB_OK | MB_ICONSTOP, [](Dialog&, DialogDriver& d) { d.closeBox(); }, IDOK},
        {MB_OKCANCEL, [](Dialog&, DialogDriver& d) { d.key(Key::Escape); }, IDCANCEL},
        {MB_OKCANCEL, [](Dialog&, DialogDriver& d) { d.key(Key::Enter); }, IDOK},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, [](Dialog&, DialogDriver& d) { d.key(Key::Enter); }, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, [](Dialog&, DialogDriver& d) { d.key(Key::Space); }, IDCANCEL},
        // Yes/No must be answered: Escape does nothing, then No is clicked.
        {MB_YESNO,
            [](Dialog&, DialogDriver& d) {
                d.key(Key::Escape);
                d.click(IDNO);
            },
            IDNO},
        {MB_ABORTRETRYIGNORE, [](Dialog&, DialogDriver& d) { d.click(IDIGNORE); }, IDIGNORE},
        {MB_RETRYCANCEL, [](Dialog&, DialogDriver& d) { d.click(IDRETRY); }, IDRETRY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(showAndAct("Text", c.style, c.act), c.expected);
    }
}

TEST_F(MessageBoxTest, TheBoxIsSizedToItsTextAndKeepsTheProgramRunning)
{
    // A long text wraps instead of running off the screen, and every word stays inside the box.
    std::string longText;
    for (int i = 0; i < 60; ++i)
        longText += "word ";
    const DialogTemplate wide = MessageBox::layout(longText, "Caption", MB_OK);
    const DialogUnits units(std::nullopt);
    // The template's place is in dialog units, so it is converted before it is compared with a
    // limit in pixels.
    EXPECT_LE(units.toPixelsX(wide.place.cx), 480 + 64);
    const ControlTemplate* text = wide.control(MessageBox::TextId);
    ASSERT_NE(text, nullptr);
    // Eight vertical dialog units are one character height, so more than 24 means that the 300
    // characters took more than three lines.
    EXPECT_GT(text->place.cy, 3 * 8);
    EXPECT_LE(text->place.x + text->place.cx, wide.place.cx);
    for (const ControlTemplate& c : wide.controls)
        EXPECT_LE(c.place.y + c.place.cy, wide.place.cy);

    // A timer of the program ticks while the box is up; at its third tick it answers the box.
    class Ticking : public Window {
    public:
        Ticking() : Window(nullptr, "ticking") {}
        int ticks = 0;
        Dialog* box = nullptr;
        LResult windowProc(const Message& m) override
        {
            // Only timer messages raise the count, and it equals 3 just once, so box must be set
            // by the third tick.
            if (m.id == WM_TIMER && ++ticks == 3 && box)
                DialogDriver(*box).click(IDOK);
            return 0;
        }
    } ticking;
    ticking.setTimer(1, 1);
    // This only notes the address and leaves the box open, so the answer can come from nowhere but
    // the timer.
    DialogDriver::onNextOpen([&](Dialog& opened) { ticking.box = &opened; });
    EXPECT_EQ(MessageBox::show(nullptr, "Wait", "Caption", MB_OK), IDOK);
    EXPECT_EQ(ticking.ticks, 3);
}
