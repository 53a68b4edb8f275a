/*
 * Feeds window messages straight into a SaverWindowBase's windowProc and judges the answer by its
 * return value and by what then waits in the current EventLoop. That queue is shared by the tests,
 * so the fixture resets it before and after each one. A separate test follows the cursor's display
 * count through a window's lifetime.
 */
#include "saverkit/SaverWindowBase.h"
#include "platform/windows/Display.h"
#include "platform/events/EventLoop.h"

#include <gtest/gtest.h>

using namespace platform;
using saverkit::SaverWindowBase;

namespace {

class InputFilterTest : public ::testing::Test {
protected:
    void SetUp() override { EventLoop::current().reset(); }
    void TearDown() override { EventLoop::current().reset(); }

    // Empties the queue as it counts, dropping other messages too, so each call reports only what
    // was posted since the previous one.
    int dismissRequests()
    {
        int n = 0;
        Message m;
        while (EventLoop::current().peek(m))
            n += m.id == SaverWindowBase::DismissRequest;
        return n;
    }
    LResult send(std::uint32_t id, WParam w = 0, LParam l = 0) { return window.windowProc({&window, id, w, l}); }
    LResult moveTo(int x, int y) { return send(WM_MOUSEMOVE, 0, makePointParam(x, y)); }

    SaverWindowBase window{nullptr, "Vantrel"};
};

TEST_F(InputFilterTest, OnlyTheSecondMoveAwayFromTheStartDismisses)
{
    // The start position is (0, 0) for a window that was never set up.
    moveTo(0, 0);
    EXPECT_EQ(dismissRequests(), 0) << "a move at the starting point";
    moveTo(5, 5);
    EXPECT_EQ(dismissRequests(), 0) << "the first move away";
    // Going back neither dismisses nor restarts the count: (5, 5) was the first move away, so (6,
    // 5) is already the second.
    moveTo(0, 0);
    EXPECT_EQ(dismissRequests(), 0) << "a move back to the starting point";
    moveTo(6, 5);
    EXPECT_EQ(dismissRequests(), 1) << "the second move away";
    moveTo(7, 5);
    EXPECT_EQ(dismissRequests(), 1) << "every later move away";
}

TEST_F(InputFilterTest, KeysAndButtonsDismissReleasesAndCharactersDoNot)
{
    for (auto id : {WM_KEYDOWN, WM_SYSKEYDOWN, WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN}) {
        send(id);
        EXPECT_EQ(dismissRequests(), 1) << std::hex << id;
    }
    for (auto id : {WM_KEYUP, WM_SYSKEYUP, WM_CHAR, WM_LBUTTONUP, WM_RBUTTONUP, WM_ACTIVATE, WM_ACTIVATEAPP}) {
        send(id);
        EXPECT_EQ(dismissRequests(), 0) << std::hex << id;
    }
}

TEST_F(InputFilterTest, TheScreenSaveCommandIsRefusedOthersPassOn)
{
    EXPECT_EQ(send(WM_SYSCOMMAND, SC_SCREENSAVE), 1);
    EXPECT_EQ(send(WM_SYSCOMMAND, SC_SCREENSAVE | 0x3), 1) << "the low four bits do not count";
    Message m;
    // The refused commands must also leave nothing queued; otherwise the close request checked
    // next would not be the first message found.
    EXPECT_FALSE(EventLoop::current().peek(m));
    send(WM_SYSCOMMAND, SC_CLOSE);
    ASSERT_TRUE(EventLoop::current().peek(m));
    EXPECT_EQ(m.id, WM_CLOSE) << "the close command becomes a close request";
}

TEST(SaverWindowBaseCursor, ThePointerIsHiddenWhileTheWindowLives)
{
    const int before = Cursor::displayCount();
    {
        SaverWindowBase window(nullptr, "Vantrel");
        EXPECT_EQ(Cursor::displayCount(), before - 1);
    }
    EXPECT_EQ(Cursor::displayCount(), before);
}

}
