/*
 * Uses pipes as event sources and counts the calls their watches receive. waitAny is static and
 * serves the watches alive at that moment, so a watch that outlived its test would disturb the
 * next one. It returns true when a watch was called and false when the time ran out. A callback
 * that leaves its bytes unread is called again by the next wait, which several tests use on
 * purpose.
 */
#include "platform/events/DescriptorWatch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

using platform::DescriptorWatch;

// A pipe whose reading end a watch can hear of.
struct Pipe {
    // Non-blocking, so that drain() ends with a failed read on an empty pipe instead of hanging.
    Pipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0); }
    ~Pipe()
    {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    void say() { ASSERT_EQ(::write(ends[1], "x", 1), 1); }
    void drain()
    {
        char bytes[16];
        while (::read(ends[0], bytes, sizeof bytes) > 0) {
        }
    }
    int ends[2] = {-1, -1};
};

TEST(DescriptorWatch, WaitingCallsOnlyTheReadableEnabledOnesOrTimesOut)
{
    // Declared before the watches, so the watches are destroyed first and never refer to closed
    // descriptors.
    Pipe quiet, spoken, muted;
    int quietCalls = 0, spokenCalls = 0, mutedCalls = 0;
    DescriptorWatch a(quiet.ends[0], [&] { ++quietCalls; });
    DescriptorWatch b(spoken.ends[0], [&] {
        ++spokenCalls;
        // Without this the pipe would stay readable and the 20 ms wait below could not time out.
        spoken.drain();
    });
    DescriptorWatch c(muted.ends[0], [&] { ++mutedCalls; });
    c.setEnabled(false);
    // This byte is never drained, so it is still there when the watch is enabled again.
    muted.say();

    spoken.say();
    EXPECT_TRUE(DescriptorWatch::waitAny(5000));
    EXPECT_EQ(spokenCalls, 1);
    EXPECT_EQ(quietCalls, 0);
    EXPECT_EQ(mutedCalls, 0) << "a disabled watch hears nothing";

    EXPECT_FALSE(DescriptorWatch::waitAny(20)) << "nothing to read: the time runs out";
    EXPECT_EQ(spokenCalls, 1);

    c.setEnabled(true);
    EXPECT_TRUE(DescriptorWatch::waitAny(0)) << "enabled again, what waited is heard at once";
    EXPECT_EQ(mutedCalls, 1);
}

TEST(DescriptorWatch, AWatchEndedDuringAnothersCallIsNotCalledAndOneMayEndItself)
{
    Pipe first, second;
    int secondCalls = 0;
    // Both pointers exist before either watch, because the first callback refers to both.
    std::unique_ptr<DescriptorWatch> later;
    std::unique_ptr<DescriptorWatch> earlier;
    earlier = std::make_unique<DescriptorWatch>(first.ends[0], [&] {
        first.drain();
        later.reset();
        // Last in the callback, since ending the watch may destroy the very function that is
        // running.
        earlier.reset(); // its own end, inside its own call
    });
    later = std::make_unique<DescriptorWatch>(second.ends[0], [&] { ++secondCalls; });
    first.say();
    // Both pipes are readable before the wait, so the second watch was already due when the first
    // one's callback ended it.
    second.say();
    EXPECT_TRUE(DescriptorWatch::waitAny(5000));
    EXPECT_FALSE(earlier);
    EXPECT_FALSE(later);
    EXPECT_EQ(secondCalls, 0);
}

TEST(DescriptorWatch, WatchesMadeBetweenWaitsAreHeardAndTwoOfOneDescriptorBothCalled)
{
    Pipe first, second;
    int firstCalls = 0, secondCalls = 0, otherCalls = 0;
    auto a = std::make_unique<DescriptorWatch>(first.ends[0], [&] { ++firstCalls; });
    EXPECT_FALSE(DescriptorWatch::waitAny(0));

    // Made after a wait: the next wait hears it.
    DescriptorWatch b(second.ends[0], [&] {
        ++secondCalls;
        second.drain();
    });
    second.say();
    EXPECT_TRUE(DescriptorWatch::waitAny(5000));
    EXPECT_EQ(secondCalls, 1);

    // A second watch of the same descriptor: each is called; one ended, the other still is.
    DescriptorWatch c(first.ends[0], [&] { ++otherCalls; });
    // Neither callback of this pipe drains it, so the one byte also serves the wait after
    // a.reset().
    first.say();
    EXPECT_TRUE(DescriptorWatch::waitAny(5000));
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(otherCalls, 1);
    a.reset();
    EXPECT_TRUE(DescriptorWatch::waitAny(5000));
    EXPECT_EQ(otherCalls, 2);
    first.drain();
    EXPECT_FALSE(DescriptorWatch::waitAny(0));
    EXPECT_EQ(secondCalls, 1);
}

TEST(DescriptorWatch, WithNothingToWaitOnAndNoLimitWaitingReturnsAtOnce)
{
    // No value means no time limit; with no watch alive, a real wait would never end.
    EXPECT_FALSE(DescriptorWatch::waitAny(std::nullopt));
}

}
