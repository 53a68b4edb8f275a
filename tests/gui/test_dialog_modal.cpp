/*
 * Exercises Dialog::exec as a nested message loop: it dispatches timers and commands while the box
 * is up, returns the code the box ended with and leaves a quit message for the loop around it.
 * Because exec blocks, each action on an open box is arranged first, through
 * DialogDriver::onNextOpen or a timer callback, and leaves its findings in locals that are checked
 * after exec returns. The last test needs no exec: there the application's loop runs a modeless
 * dialog as its main window.
 */
#include "test_dialog_support.h"

#include "platform/windows/Application.h"
#include "platform/dialogs/Controls.h"
#include "platform/testing/DialogDriver.h"
#include "platform/windows/qt/NativeWindow.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

using namespace platform;
using dialogtest::RecordingDialog;

namespace {

// A window with a timer, as the saver animates under a prompt: it counts its ticks.
class TickingWindow : public Window {
public:
    TickingWindow() : Window(nullptr, "ticking") {}
    int ticks = 0;
    std::function<void(int)> onTick;

    LResult windowProc(const Message& message) override
    {
        if (message.id == WM_TIMER && message.wParam == 1) {
            ++ticks;
            // The count is raised first, so the callback sees 1 at the first tick.
            if (onTick)
                onTick(ticks);
            return 0;
        }
        return Window::windowProc(message);
    }
};

class ModalTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        DialogDriver::clearOpenActions();
        // A quit posted in one test must not end the loop of the next.
        EventLoop::current().reset();
    }
};

}

TEST_F(ModalTest, ExecKeepsDispatchingTheProgramsTimersAndTakesTheInput)
{
    TickingWindow saver;
    saver.setTimer(1, 1);
    RecordingDialog prompt(nullptr, "password");
    // The modal widget has to be sampled from inside the loop, since it is null again once exec
    // returns.
    QWidget* modalWhileUp = nullptr;
    saver.onTick = [&](int ticks) {
        if (ticks == 1)
            modalWhileUp = QApplication::activeModalWidget();
        // This click is what ends exec. A tick dispatched after it would make the final count 6.
        if (ticks == 5)
            DialogDriver(prompt).click(IDOK);
    };
    EXPECT_EQ(prompt.exec(), IDOK);
    EXPECT_EQ(saver.ticks, 5);
    ASSERT_NE(modalWhileUp, nullptr);
    EXPECT_EQ(modalWhileUp, prompt.native()->widget());
    EXPECT_TRUE(prompt.isDestroyed());
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ModalTest, AnOwnedBoxStaysAboveItsOwnerAndStartsInItsClientArea)
{
    Window owner(nullptr, "owner");
    ASSERT_TRUE(owner.create());
    owner.moveWindow({100, 50, 500, 350});
    owner.show(ShowCommand::Show);
    Dialog about(&owner, "About");
    // Both values are taken while the box is up, because its native window may be gone after exec.
    QWindow* transientParent = nullptr;
    Rect placed;
    DialogDriver::onNextOpen([&](Dialog& d) {
        transientParent = d.native()->widget()->windowHandle()->transientParent();
        placed = d.windowRect();
        DialogDriver(d).key(DialogDriver::Key::Enter);
    });
    EXPECT_EQ(about.exec(), IDCANCEL); // its one button is 2
    EXPECT_EQ(transientParent, owner.native()->widget()->windowHandle());
    // The template's place counts from the owner's client area, in dialog units: an x that
    // converts to 20 pixels puts the left edge at 120.
    EXPECT_EQ(placed.left, 100 + about.units().toPixelsX(about.dialogTemplate().place.x));
    EXPECT_EQ(placed.top, 50 + about.units().toPixelsY(about.dialogTemplate().place.y));
}

TEST_F(ModalTest, TheQuitMessageEndsTheLoopAndStaysQueued)
{
    RecordingDialog prompt(nullptr, "password");
    DialogDriver::onNextOpen([](Dialog&) { EventLoop::current().postQuit(7); });
    // Quit is a result of its own, so a caller can tell an ending program from an answered box.
    EXPECT_EQ(prompt.exec(), Dialog::Quit);
    Message next;
    // The nested loop must not swallow the message, or the loop outside it would never learn that
    // the program is ending.
    ASSERT_TRUE(EventLoop::current().peek(next));
    EXPECT_EQ(next.id, WM_QUIT);
    EXPECT_EQ(next.wParam, 7u);
}

TEST_F(ModalTest, BoxesOpenInTurnNestedOrNot)
{
    // A command of the first box opens a second one: the second's end does not end the first.
    class Opener : public RecordingDialog {
    public:
        using RecordingDialog::RecordingDialog;
        // Doubles as the guard in command(): 0 means that the second box has not run yet.
        int inner = 0;

    protected:
        void command(int id, int notification) override
        {
            if (id == IDOK && inner == 0) {
                Dialog second(this, "SaverSaved");
                inner = second.exec();
                // Returning here keeps this OK from the base class, which would end the first box
                // with it.
                return;
            }
            RecordingDialog::command(id, notification);
        }
    };
    Opener first(nullptr, "FileExists");
    std::vector<std::string> opened;
    // Each opening takes one queued action, in order: this one serves FileExists, the next one
    // SaverSaved.
    DialogDriver::onNextOpen([&](Dialog& d) {
        opened.push_back(d.dialogTemplate().name);
        DialogDriver(d).click(IDOK);
    });
    DialogDriver::onNextOpen([&](Dialog& d) {
        opened.push_back(d.dialogTemplate().name);
        DialogDriver(d).key(DialogDriver::Key::Enter);
        // Handled inside the second box's loop, this ends the first once the second is done.
        DialogDriver(first).click(IDCANCEL);
    });
    // Both codes are IDCANCEL for different reasons: the first box got the click made inside the
    // second's loop, while the second's only button is 2.
    EXPECT_EQ(first.exec(), IDCANCEL);
    EXPECT_EQ(first.inner, IDCANCEL);
    EXPECT_EQ(opened, (std::vector<std::string>{"FileExists", "SaverSaved"}));
}

TEST_F(ModalTest, ADialogThatCannotBeMadeFailsAndOneEndedInItsSetupNeverShows)
{
    Dialog missing(nullptr, "NoSuchTemplate");
    EXPECT_FALSE(missing.hasTemplate());
    EXPECT_EQ(missing.exec(), Dialog::Failed);

    class EndsAtOnce : public Dialog {
    public:
        EndsAtOnce() : Dialog(nullptr, "About") {}

    protected:
        // Ending the box during setup, before it is shown, must make exec return 42 without
        // waiting for input.
        void setupWindow() override { done(42); }
    };
    EndsAtOnce early;
    bool opened = false;
    DialogDriver::onNextOpen([&](Dialog&) { opened = true; });
    EXPECT_EQ(early.exec(), 42);
    EXPECT_FALSE(opened);
    // The action was never used up and still refers to a local of this test.
    DialogDriver::clearOpenActions();
}

TEST_F(ModalTest, OkAsksCanCloseFirst)
{
    class Reluctant : public RecordingDialog {
    public:
        using RecordingDialog::RecordingDialog;
        int asked = 0;
        // The first call makes asked 1 and refuses; the second makes it 2 and agrees.
        bool canClose() override { return ++asked > 1; }
    };
    Reluctant box(nullptr, "FileExists");
    DialogDriver::onNextOpen([&](Dialog& d) {
        // The refused click must leave the box open, or the second would have nothing to press.
        DialogDriver(d).click(IDOK);
        DialogDriver(d).click(IDOK);
    });
    EXPECT_EQ(box.exec(), IDOK);
    EXPECT_EQ(box.asked, 2);
}

TEST_F(ModalTest, AModelessMainWindowDialogEndsTheProgramLoopWhenItCloses)
{
    class DialogApplication : public Application {
    public:
        DialogApplication() : Application("test") {}
        RecordingDialog* dialog = nullptr;

    protected:
        std::unique_ptr<Window> initMainWindow() override
        {
            auto made = std::make_unique<RecordingDialog>(nullptr, "CorpDialog");
            // The application takes ownership through the returned pointer; this one only
            // observes.
            dialog = made.get();
            // Escape, as a user would press it, once the loop runs.
            EventLoop::current().post(made.get(), WM_COMMAND, WParam(IDCANCEL), 0);
            return made;
        }
    };
    DialogApplication application;
    EXPECT_EQ(application.run(), 0);
    EXPECT_EQ(application.mainWindow(), nullptr); // gone with the loop's end
}
