#include "platform/events/ServiceLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

// A service loop ends in order, with 0, on a termination signal - also one made after an
// earlier loop and its application went (the note must reach the new one's loop too).
TEST(ServiceLoop, EndsWithZeroOnATerminationSignalEachTimeItIsMade)
{
    ::alarm(30); // a loop that never hears the signal ends the test run instead of hanging it
    for (int round = 0; round < 2; ++round) {
        platform::ServiceLoop loop;
        // Noted now, acted on once the loop runs.
        ASSERT_EQ(::raise(SIGTERM), 0);
        EXPECT_EQ(loop.run(), 0) << "round " << round;
    }
    ::alarm(0);
}

}
