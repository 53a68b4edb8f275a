/*
 * Runs the saver window together with its password prompt and checks when a request to dismiss it
 * closes the window, brings up the prompt or is refused. A test sets protection and password,
 * opens the window, sends requests and queues answers, which act on the prompts in the order they
 * open. The event loop then runs until the expected state is reached, so the answers do their work
 * inside that wait and leave their findings in local variables. Those are checked afterwards,
 * while the window object still exists; tests with several rounds reset it before the next one.
 */
#include "test_password_prompt_support.h"

#include "password/DismissHandling.h"
#include "platform/drawing/DeviceContext.h"
#include "platform/windows/Display.h"
#include "platform/windows/qt/NativeWindow.h"

#include <QApplication>
#include <QWidget>

#include <optional>

using namespace prompttest;
using platform::Dialog;
using platform::DialogDriver;

namespace {

// The 20x20 pixels at the bottom right of the client area: a client area of 800x600 gives
// (780,580)-(800,600). Tests paint over this patch and later read its top left pixel to see
// whether the saver has repainted it.
platform::Rect corner(const platform::Window& w)
{
    const auto c = w.clientRect();
    return {c.right - 20, c.bottom - 20, c.right, c.bottom};
}

}

TEST_F(PromptFlow, WithoutProtectionTheFirstRequestCloses)
{
    // "missing" has to come first: it writes no protection entry, whereas the "0" of the second
    // round would still be there for a later one.
    for (const char* protection : {"missing", "0"}) {
        if (std::string(protection) != "missing")
            writeProtection(protection);
        storePassword("Secret"); // even with a password in the shared entry
        content.storedPasswordCode.clear(); // as start-up leaves it when protection is off
        open();
        dismiss();
        EXPECT_TRUE(runUntil([this] { return closed(); })) << protection;
        EXPECT_TRUE(opened.empty()) << protection;
        window.reset();
    }
}

TEST_F(PromptFlow, ThePromptComesAboveTheRunningSaverAndTheRightPasswordInOtherCaseEndsIt)
{
    writeProtection("1");
    storePassword("Secret");
    open();
    ASSERT_TRUE(runUntil([this] { return framesReady(); }));
    dismiss();

    std::optional<platform::Point> atOpen, whileUp;
    bool promptActive = false, promptModal = false, refusedWhileUp = false;
    // This answer returns with the prompt still open and leaves the typing to the delayed step,
    // which gives the animation 300 ms to move on behind it.
    answers.push_back([&](Dialog& d, DialogDriver&) {
        atOpen = window->animation().position();
        QApplication::processEvents(); // the window system's activation arrives as an event
        promptActive = d.isActive();
        promptModal = QApplication::activeModalWidget() == d.native()->widget();
        after(300, [&] {
            whileUp = window->animation().position();
            // Read before the password is typed, while it is still owed.
            refusedWhileUp = !window->canClose();
            DialogDriver driver(d);
            // Stored as "Secret", so this passes only if upper and lower case count as the same.
            driver.type(PromptDialog::EntryId, "sECRET");
            driver.key(DialogDriver::Key::Enter);
        });
    });
    ASSERT_TRUE(runUntil([this] { return closed(); }));

    // Stops the test here if the count is wrong, since the checks below read opened[0].
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isPrompt);
    EXPECT_EQ(opened[0].caption, Description);
    EXPECT_TRUE(opened[0].topmost);
    EXPECT_TRUE(opened[0].entryEmpty);
    EXPECT_TRUE(promptActive);
    EXPECT_TRUE(promptModal);
    EXPECT_TRUE(refusedWhileUp);
    // The animation went on behind the prompt: the sprite moved.
    ASSERT_TRUE(atOpen && whileUp);
    EXPECT_NE(atOpen->x, whileUp->x);
    EXPECT_TRUE(window->dismissal().passwordAccepted());
    EXPECT_FALSE(window->dismissal().promptShowing());
}

TEST_F(PromptFlow, AWrongPasswordOrCancelBringsThePromptBackEmptyOnARepaintedScreen)
{
    struct Case {
        const char* name;
        Answer firstAnswer;
    };
    // "Secrets" is the stored password plus one letter, so matching its beginning must not be
    // enough. The empty text is wrong here because a password is stored.
    const Case cases[] = {{"wrong password", typeAndEnter("Secrets")}, {"Cancel", cancel()},
        {"empty text", typeAndEnter("")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        writeProtection("1");
        storePassword("Secret");
        open();
        ASSERT_TRUE(runUntil([this] { return framesReady(); }));
        // Taken once frames have been drawn and before any prompt, as the colour the patch must
        // return to.
        const auto background = window->surface().pixel(corner(*window).left, corner(*window).top);
        dismiss();

        bool firstActive = false;
        answers.push_back([&](Dialog& d, DialogDriver& driver) {
            QApplication::processEvents();
            firstActive = d.isActive();
            // Something on the screen where only the background was: the next tick must wipe it.
            platform::DeviceContext(*window).fillRect(corner(*window), platform::Brush::solid(platform::rgb(255, 0, 0)));
            c.firstAnswer(d, driver);
        });
        platform::Pixel cornerAtReturn = 0;
        bool stillOpen = false;
        // Runs when the prompt has come back. The patch is read before anything is typed, so the
        // red must have been wiped by then.
        answers.push_back([&](Dialog& d, DialogDriver& driver) {
            cornerAtReturn = window->surface().pixel(corner(*window).left, corner(*window).top);
            stillOpen = !window->isDestroyed();
            typeAndEnter("secret")(d, driver);
        });
        ASSERT_TRUE(runUntil([this] { return closed(); }));

        // Two prompts and nothing else: no message box.
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_TRUE(opened[0].isPrompt && opened[1].isPrompt);
        EXPECT_TRUE(opened[1].entryEmpty);
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(firstActive); // so the wipe was the return's, not the keep-on-top step's
        EXPECT_EQ(cornerAtReturn, background);
        window.reset();
    }
}

TEST_F(PromptFlow, ABurstOfRequestsShowsOnePrompt)
{
    writeProtection("1");
    storePassword("Secret");
    open();
    dismiss(6);
    bool aliveAfterTheBurst = false;
    answers.push_back([&](Dialog& d, DialogDriver&) {
        // The wait leaves time for the remaining requests to be handled while the first prompt is
        // up; none of them may open a second prompt or destroy the window.
        after(200, [&] {
            aliveAfterTheBurst = !window->isDestroyed();
            DialogDriver driver(d);
            driver.type(PromptDialog::EntryId, "Secret");
            driver.key(DialogDriver::Key::Enter);
        });
    });
    ASSERT_TRUE(runUntil([this] { return closed(); }));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(aliveAfterTheBurst);
}

TEST_F(PromptFlow, ProtectedWithNoStoredPasswordOnlyTheEmptyTextIsRight)
{
    writeProtection("1");
    open();
    dismiss();
    bool mayCloseWhileUp = false;
    // With nothing stored, "abc" is refused and brings a second prompt, which the empty text
    // satisfies.
    answers.push_back(typeAndEnter("abc"));
    answers.push_back([&](Dialog& d, DialogDriver& driver) {
        // Closing is already permitted before the right answer, because no password is owed. The
        // next test depends on this as well.
        mayCloseWhileUp = window->dismissal().permitsClose();
        typeAndEnter("")(d, driver);
    });
    ASSERT_TRUE(runUntil([this] { return closed(); }));
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(mayCloseWhileUp);
    EXPECT_TRUE(window->dismissal().passwordAccepted());
}

TEST_F(PromptFlow, ProtectedWithNoStoredPasswordAQueuedRequestClosesUnderThePrompt)
{
    writeProtection("1");
    open();
    // The first request opens the prompt and the second is handled while it is up. With no
    // password stored, that one closes the window underneath.
    dismiss(2);
    bool closedUnderThePrompt = false;
    answers.push_back([&](Dialog& d, DialogDriver&) {
        after(100, [&] {
            closedUnderThePrompt = closed();
            d.done(platform::IDCANCEL);
        });
    });
    // closed() alone would end the wait too early, as the window goes first and the prompt is
    // cancelled only after that.
    ASSERT_TRUE(runUntil([this] { return closed() && !window->dismissal().promptShowing(); }));
    EXPECT_TRUE(closedUnderThePrompt);
    EXPECT_EQ(opened.size(), 1u);
    // The Cancel was the gone window's: the next saver of the run starts with no prompt owed.
    EXPECT_FALSE(window->dismissal().repromptPending());
}

TEST_F(PromptFlow, ProtectionSwitchedOffAfterStartStillAsksForTheOwedPassword)
{
    writeProtection("1");
    storePassword("Secret");
    open();
    // Comes after open(), so the saver started with protection on. Changing the entry now must not
    // waive the password.
    writeProtection("0");
    dismiss();
    answers.push_back(typeAndEnter("Secret"));
    ASSERT_TRUE(runUntil([this] { return closed(); }));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(window->dismissal().passwordAccepted());
}

TEST_F(PromptFlow, AnotherWindowTakingTheInputIsPutBackBelowThePrompt)
{
    writeProtection("1");
    storePassword("Secret");
    open();
    ASSERT_TRUE(runUntil([this] { return framesReady(); }));
    const auto background = window->surface().pixel(corner(*window).left, corner(*window).top);
    dismiss();

    // Lives outside the answer, so it is still there when the delayed step looks at which window
    // is active.
    platform::Window other(nullptr, "other program");
    bool otherActiveAtFirst = false, promptActiveAgain = false;
    platform::Pixel cornerAfter = 0;
    answers.push_back([&](Dialog& d, DialogDriver&) {
        platform::DeviceContext(*window).fillRect(corner(*window), platform::Brush::solid(platform::rgb(255, 0, 0)));
        other.create();
        other.show(platform::ShowCommand::Show);
        // Lets the activation of the other window arrive, so that otherActiveAtFirst shows it
        // really took the input from the prompt.
        QApplication::processEvents();
        otherActiveAtFirst = other.isActive();
        // Within these 200 ms the prompt must become active again and the red patch must be
        // repainted. Both are read before the password is typed, so neither can come from the
        // prompt closing.
        after(200, [&] {
            promptActiveAgain = d.isActive();
            cornerAfter = window->surface().pixel(corner(*window).left, corner(*window).top);
            DialogDriver driver(d);
            driver.type(PromptDialog::EntryId, "Secret");
            driver.key(DialogDriver::Key::Enter);
        });
    });
    ASSERT_TRUE(runUntil([this] { return closed(); }));
    EXPECT_TRUE(otherActiveAtFirst);
    EXPECT_TRUE(promptActiveAgain);
    EXPECT_EQ(cornerAfter, background);
}

TEST_F(PromptFlow, TheCloseQueryRefusesOnlyWhileAPasswordIsOwed)
{
    struct Case {
        const char* stored;
        bool accepted;
        bool mayClose;
    };
    // Nothing stored may close, a stored password not yet given may not, and the same password
    // once accepted may.
    for (const Case& c : {Case{"", false, true}, Case{"kiC", false, false}, Case{"kiC", true, true}}) {
        content.storedPasswordCode = c.stored;
        open();
        if (c.accepted) {
            // Accepted the one way there is: the right password at the prompt.
            writeProtection("1");
            answers.push_back(typeAndEnter("abc"));
            dismiss();
            // Waits for the acceptance and not for the close, which is checked further down for
            // all three cases.
            ASSERT_TRUE(runUntil([this] { return window->dismissal().passwordAccepted(); }));
        }
        window->post(platform::WM_CLOSE);
        // The result is ignored on purpose: in the refused case the window stays open and the wait
        // runs out after 200 ms. The check below decides.
        runUntil([this] { return closed(); }, 200);
        EXPECT_EQ(closed(), c.mayClose) << c.stored << " " << c.accepted;
        window.reset();
    }
}

TEST_F(PromptFlow, OverTheSaverThePromptIsOutOfTheWindowManagersReachAndShowsThePointerWhileUp)
{
    writeProtection("1");
    storePassword("Secret");
    open();
    const bool hiddenAtStart = platform::Cursor::isBlanked();
    // A window with this flag bypasses the window manager, which therefore cannot be relied on to
    // stack a prompt above it. That is why the prompt is expected to carry the flag too.
    const bool saverUnmanaged = window->native()->widget()->windowFlags() & Qt::X11BypassWindowManagerHint;
    dismiss();

    bool shownOverPrompt = false, promptUnmanaged = false, hiddenBetween = false;
    answers.push_back([&](Dialog& d, DialogDriver& driver) {
        shownOverPrompt = !platform::Cursor::isBlanked();
        promptUnmanaged = d.native()->widget()->windowFlags() & Qt::X11BypassWindowManagerHint;
        driver.key(DialogDriver::Key::Escape);
    });
    answers.push_back([&](Dialog&, DialogDriver& driver) {
        driver.type(PromptDialog::EntryId, "Secret");
        driver.key(DialogDriver::Key::Enter);
    });
    // Stops between the two prompts, after Escape has ended the first, so that the pointer can be
    // checked while neither is up. The second answer is used by the next wait.
    ASSERT_TRUE(runUntil([this] { return window->dismissal().repromptPending(); }));
    hiddenBetween = platform::Cursor::isBlanked();
    ASSERT_TRUE(runUntil([this] { return closed(); }));

    EXPECT_TRUE(saverUnmanaged);
    EXPECT_TRUE(hiddenAtStart);
    EXPECT_TRUE(promptUnmanaged);
    EXPECT_TRUE(shownOverPrompt);
    EXPECT_TRUE(hiddenBetween);
    // The pointer has to be visible again once the window is gone, so the window is destroyed
    // before the last check.
    window.reset();
    EXPECT_FALSE(platform::Cursor::isBlanked());
}
