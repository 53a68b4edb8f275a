#include "platform/events/EventLoop.h"
#include "platform/windows/Window.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// A clock the test moves by hand, so timer behaviour is exact and instant.
struct ManualClock {
    std::uint32_t now = 1000;
};

class EventLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.reset();
        loop.setSystemEvents(nullptr);
        loop.setClock([this] { return clock.now; });
    }
    void TearDown() override
    {
        loop.reset();
        loop.setClock(nullptr);
    }

    std::vector<Message> drain()
    {
        std::vector<Message> taken;
        Message m;
        while (loop.peek(m))
            taken.push_back(m);
        return taken;
    }

    EventLoop& loop = EventLoop::current();
    ManualClock clock;
    Window window{nullptr, "test"};
};

TEST_F(EventLoopTest, PostedMessagesComeBeforeDueTimersInPostOrder)
{
    loop.setTimer(&window, 1, 1);
    clock.now += 100;
    loop.post(&window, WM_USER + 1);
    loop.post(&window, WM_USER + 2);
    const auto taken = drain();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].id, WM_USER + 1);
    EXPECT_EQ(taken[1].id, WM_USER + 2);
    EXPECT_EQ(taken[2].id, WM_TIMER);
    EXPECT_EQ(taken[2].wParam, 1u);
}

TEST_F(EventLoopTest, AtMostOneTimerMessagePendsPerTimerHoweverLate)
{
    loop.setTimer(&window, 7, 16);
    clock.now += 16 * 10; // ten periods late
    const auto taken = drain();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].id, WM_TIMER);
    EXPECT_EQ(taken[0].wParam, 7u);
    clock.now += 16;
    EXPECT_EQ(drain().size(), 1u);
}

TEST_F(EventLoopTest, ATimerAskedToStartAtOnceIsDueAtOnceThenEveryPeriod)
{
    loop.setTimer(&window, 3, 1, FirstTimerMessage::AtOnce);
    EXPECT_EQ(loop.timerPeriod(&window, 3), 16u);
    const auto first = drain();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].id, WM_TIMER);
    clock.now += 15;
    EXPECT_TRUE(drain().empty()) << "the second comes a whole period after the first";
    clock.now += 1;
    EXPECT_EQ(drain().size(), 1u);
    // A timer set the usual way still waits its period.
    loop.setTimer(&window, 4, 1);
    EXPECT_TRUE(drain().empty());
}

TEST_F(EventLoopTest, TimerPeriodsRoundUpToWholePlatformTicks)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{1, 16}, {16, 16}, {17, 32}, {50, 64}, {0, 16}};
    for (auto [asked, expected] : cases) {
        loop.setTimer(&window, 1, asked);
        EXPECT_EQ(loop.timerPeriod(&window, 1), expected) << asked;
    }
    // A 1 ms timer is not due before a whole tick has passed.
    loop.setTimer(&window, 1, 1);
    clock.now += 15;
    EXPECT_TRUE(drain().empty());
    clock.now += 1;
    EXPECT_EQ(drain().size(), 1u);
}

TEST_F(EventLoopTest, KilledTimersAndForgottenWindowsSendNothing)
{
    Window other(nullptr, "other");
    loop.setTimer(&window, 1, 16);
    loop.setTimer(&other, 1, 16);
    loop.post(&other, WM_USER);
    loop.killTimer(&window, 1);
    loop.forget(&other);
    clock.now += 100;
    EXPECT_TRUE(drain().empty());
    EXPECT_FALSE(loop.hasTimer(&window, 1));
}

TEST_F(EventLoopTest, KeepPeekLeavesTheMessageQueued)
{
    loop.post(&window, WM_USER);
    Message m;
    ASSERT_TRUE(loop.peek(m, PeekMode::Keep));
    EXPECT_EQ(m.id, WM_USER);
    EXPECT_EQ(drain().size(), 1u);
}

TEST_F(EventLoopTest, GetReportsQuitAsTheEndOfTheLoop)
{
    loop.post(&window, WM_USER);
    loop.postQuit(0);
    loop.post(&window, WM_USER + 1);
    Message m;
    EXPECT_TRUE(loop.get(m));
    EXPECT_EQ(m.id, WM_USER);
    EXPECT_FALSE(loop.get(m));
    EXPECT_EQ(m.id, WM_QUIT);
}

// Stands in for the toolkit: counts its pumps and presents, moves the clock through a wait, and
// delivers "input" (a posted message) on the pumps it was told to.
struct ScriptedEvents : SystemEvents {
    ScriptedEvents(EventLoop& l, ManualClock& c, Window& w) : loop(l), clock(c), window(w) {}
    EventLoop& loop;
    ManualClock& clock;
    Window& window;
    int quickPumps = 0;
    int waits = 0;
    int presents = 0;
    std::vector<int> inputOnPump; // pump numbers, counting both kinds from 1, that bring input
    void pump(bool wait, std::optional<std::uint32_t> waitMs) override
    {
        (wait ? waits : quickPumps)++;
        if (wait && waitMs)
            clock.now += *waitMs;
        if (std::erase(inputOnPump, quickPumps + waits))
            loop.post(&window, WM_KEYDOWN);
    }
    void present() override { ++presents; }
};

TEST_F(EventLoopTest, ASteadyAnimationWaitsOnceAFrameAndAsksForNothingElse)
{
    ScriptedEvents events(loop, clock, window);
    loop.setSystemEvents(&events);
    loop.setTimer(&window, 1, 32);
    Message m;
    for (int frame = 0; frame < 10; ++frame) {
        ASSERT_TRUE(loop.get(m));
        EXPECT_EQ(m.id, WM_TIMER);
        loop.dispatch(m);
    }
    // Each frame: present what the last one drew, then one wait until the timer is due.
    EXPECT_EQ(events.waits, 10);
    EXPECT_EQ(events.presents, 10);
    EXPECT_EQ(events.quickPumps, 0);
    loop.setSystemEvents(nullptr);
}

TEST_F(EventLoopTest, InputIsAskedForBeforeADueTimerAndBetweenPostedMessages)
{
    ScriptedEvents events(loop, clock, window);
    loop.setSystemEvents(&events);
    // A timer fell due while a handler ran: the input waiting meanwhile goes first.
    loop.setTimer(&window, 1, 16);
    clock.now += 100;
    events.inputOnPump = {1};
    Message m;
    ASSERT_TRUE(loop.peek(m));
    EXPECT_EQ(m.id, WM_KEYDOWN);
    ASSERT_TRUE(loop.peek(m));
    EXPECT_EQ(m.id, WM_TIMER);
    loop.killTimer(&window, 1);
    // A handler that posts again and again does not keep input out of the queue.
    events.inputOnPump = {events.quickPumps + events.waits + 2};
    loop.post(&window, WM_USER);
    bool inputCame = false;
    for (int i = 0; i < 5 && !inputCame; ++i) {
        ASSERT_TRUE(loop.peek(m));
        inputCame = m.id == WM_KEYDOWN;
        if (m.id == WM_USER)
            loop.post(&window, WM_USER);
    }
    EXPECT_TRUE(inputCame);
    loop.setSystemEvents(nullptr);
}

}
