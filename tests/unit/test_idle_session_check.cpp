/*
 * Checks the decisions that let the idle watcher run or make it stop with a message.
 * RefusalForSession judges the environment when no compositor has answered, and
 * RefusalForCompositor judges one that has, by the idle protocols it offers. Both return an empty
 * result to go ahead, or a message that must fit on one line.
 */
#include "programs/vantrel-idle/SessionCheck.h"

#include <gtest/gtest.h>

namespace {

using vantrel::idle::RefusalForCompositor;
using vantrel::idle::RefusalForSession;

// Called once no compositor answered: a Wayland session must never fall back to the X server,
// whose timer would run out while the user works in Wayland windows.
TEST(IdleSessionCheck, NoCompositorAnsweringInAWaylandSessionIsRefused)
{
    struct Case {
        // In these three fields null means the variable is unset, and "" that it is set but empty.
        const char* wayland;
        const char* sessionType;
        const char* display;
        const char* refusalStart; // nullptr: the X display is tried
    } cases[] = {
        {nullptr, nullptr, ":0", nullptr},
        {"", "x11", ":0", nullptr},
        {"", "", ":1", nullptr},
        {"wayland-0", nullptr, ":0", "WAYLAND_DISPLAY names wayland-0, where no Wayland compositor answers"},
        {"wayland-0", "x11", nullptr, "WAYLAND_DISPLAY names wayland-0"},
        {nullptr, "wayland", ":0", "this is a Wayland session, but WAYLAND_DISPLAY does not name its compositor"},
        {"", "wayland", nullptr, "this is a Wayland session"},
        {nullptr, nullptr, nullptr, "no X display (DISPLAY is not set)"},
        {nullptr, "tty", "", "no X display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.wayland ? c.wayland : "(unset)") + " / " + (c.sessionType ? c.sessionType : "(unset)")
                     + " / " + (c.display ? c.display : "(unset)"));
        const auto refusal = RefusalForSession(c.wayland, c.sessionType, c.display);
        if (!c.refusalStart) {
            // The message is read only when the check fails, and then the refusal does hold a
            // value.
            EXPECT_FALSE(refusal) << *refusal;
            continue;
        }
        ASSERT_TRUE(refusal);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(refusal->rfind(c.refusalStart, 0), 0u) << *refusal;
        EXPECT_EQ(refusal->find('\n'), std::string::npos);
    }
}

TEST(IdleSessionCheck, ACompositorWithEitherIdleProtocolIsWatched)
{
    // The two flags stand for the two idle protocols; only a compositor with neither is refused.
    EXPECT_FALSE(RefusalForCompositor("wayland-1", true, false));
    EXPECT_FALSE(RefusalForCompositor("wayland-1", false, true));
    EXPECT_FALSE(RefusalForCompositor("wayland-1", true, true));
    const auto refusal = RefusalForCompositor("wayland-1", false, false);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("wayland-1"), std::string::npos);
    EXPECT_NE(refusal->find("swayidle"), std::string::npos) << "the way out is named";
    EXPECT_EQ(refusal->find('\n'), std::string::npos);
}

}
