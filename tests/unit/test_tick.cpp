/*
 * Drives AnimationTick::decide one tick at a time and checks the plan it returns, without a window
 * or a real clock. The clock is a variable moved by hand and random numbers come from a script.
 * decide draws in a fixed order, so a script must list its numbers in that order: velocity first,
 * then the choice between rest and play, then the effect. Frame index, position, velocity and
 * resting state live in the tick from one call to the next.
 */
#include "display/AnimationTick.h"
#include "support/QuietHost.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace vantrel;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

using testsupport::QuietHost;
using testsupport::ScriptedRandom;

class TickTest : public ::testing::Test {
protected:
    TickInputs computing() const
    {
        TickInputs in;
        in.client = {0, 0, 1920, 1080};
        // The sprite in the plans is 294 by 82: this size plus a border of 2 pixels on each side.
        in.imageSize = {290, 78};
        in.frameNumber = 2;
        in.enabled = EffectSet::all();
        return in;
    }
    TickInputs ready() const
    {
        TickInputs in = computing();
        in.framesReady = true;
        in.playLength = 16;
        in.frameNumber = 10;
        return in;
    }
    // The first tick, then the frames done: playing from the centre at frame 2.
    void startPlaying()
    {
        // The first decide uses up the first paint and leaves the image resting; startPlaying then
        // ends the rest and puts the index at 2, so the next tick shows frame 3.
        tick.decide(computing());
        tick.startPlaying(ready().client, {294, 82});
    }

    QuietHost host;
    ScriptedRandom random;
    std::uint32_t now = 1000;
    // Declared last: it is built from host and random and reads now through the captured pointer,
    // so they must exist before it and outlast it.
    AnimationTick tick{host, random, [this] { return now; }};
};

}

TEST_F(TickTest, TheFirstTickCentresTheStillImage)
{
    const TickPlan plan = tick.decide(computing());
    EXPECT_TRUE(plan.firstPaint);
    EXPECT_TRUE(plan.drawSprite);
    EXPECT_FALSE(plan.repaintScreen);
    EXPECT_TRUE(plan.realizePalette);
    EXPECT_TRUE(plan.refreshCanvas);
    EXPECT_EQ(plan.shownFrame, 1);
    EXPECT_EQ(plan.sprite, (Size{294, 82}));
    EXPECT_EQ(plan.position, (Point{960 - 147, 540 - 41}));
    EXPECT_TRUE(tick.resting());
    EXPECT_FALSE(tick.firstPaint());
    EXPECT_FALSE(plan.timerPeriod);
}

TEST_F(TickTest, AnUnusableImageGetsTheFirstPaintAndNothingMore)
{
    TickInputs in = computing();
    in.imageUnusable = true;
    in.imageSize = {};
    EXPECT_TRUE(tick.decide(in).firstPaint);
    for (int i = 0; i < 5; ++i) {
        const TickPlan plan = tick.decide(in);
        EXPECT_FALSE(plan.firstPaint);
        EXPECT_FALSE(plan.drawSprite);
        EXPECT_FALSE(plan.repaintScreen);
    }
}

TEST_F(TickTest, WhileComputingTheImageJumpsAboutAFreshScreen)
{
    tick.decide(computing());
    random.asked.clear();
    random.script = {0, 0, 0, 123, 456};
    const TickPlan plan = tick.decide(computing());
    // The draws are, in turn, velocity, ending the rest, effect, then x and y. x is drawn below
    // 960, half the client width, and y below the full height of 1080.
    EXPECT_EQ(random.asked, (std::vector<int>{50, 150, 5, 960, 1080}));
    EXPECT_TRUE(plan.repaintScreen);
    EXPECT_FALSE(plan.refreshCanvas);
    EXPECT_EQ(plan.position, (Point{123, 456}));
    EXPECT_EQ(plan.shownFrame, 1);

    // A place that would leave the screen is bounced back inside it.
    random.script = {0, 0, 0, 959, 1079};
    // 959 + 294 stays within 1920, but 1079 + 82 passes 1080, so y is pulled back to 998.
    EXPECT_EQ(tick.decide(computing()).position, (Point{959, 1080 - 82}));
}

TEST_F(TickTest, WithNoEffectTheImageStaysInTheCentreUntilTheFramesAreDone)
{
    TickInputs in = computing();
    in.noEffectEnabled = true;
    in.enabled = {};
    const Point centre = tick.decide(in).position;
    for (int i = 0; i < 8; ++i) {
        const TickPlan plan = tick.decide(in);
        EXPECT_FALSE(plan.repaintScreen);
        EXPECT_EQ(plan.position, centre);
    }
    tick.startPlaying(in.client, {294, 82});
    in = ready();
    in.noEffectEnabled = true;
    in.enabled = {};
    const TickPlan moving = tick.decide(in);
    EXPECT_EQ(moving.position, (Point{centre.x - 1, centre.y})) << "one pixel left per tick";
    EXPECT_EQ(moving.shownFrame, 1);
}

TEST_F(TickTest, APlayCycleShowsSixteenFramesThenStartsAgain)
{
    startPlaying();
    std::vector<int> shown;
    for (int i = 0; i < 30; ++i)
        shown.push_back(tick.decide(ready()).shownFrame);
    // Play is at frame 2, so the first run gives 14 frames, 3 to 16, and a full run of 16 fills up
    // the 30 ticks.
    std::vector<int> expected;
    for (int k = 3; k <= 16; ++k)
        expected.push_back(k);
    for (int k = 1; k <= 16; ++k)
        expected.push_back(k);
    EXPECT_EQ(shown, expected);
}

TEST_F(TickTest, RestsAndPlaysInTurns)
{
    startPlaying();
    for (int i = 0; i < 14; ++i)
        tick.decide(ready()); // up to frame 16
    // A cycle end more than 5 seconds after play began: rest, at the fastest rate.
    now += 5001;
    // Play began with the clock at 1000 and it now reads 6001, one past the limit. The 14 ticks
    // before brought the cycle to its end, where the time is checked.
    TickPlan plan = tick.decide(ready());
    EXPECT_TRUE(tick.resting());
    EXPECT_EQ(plan.timerPeriod, 1u);
    EXPECT_EQ(plan.shownFrame, 1);

    // Resting shows frame 1 on every tick; exactly 5 seconds is not enough to end it.
    now += 5000;
    plan = tick.decide(ready());
    EXPECT_TRUE(tick.resting());
    EXPECT_EQ(plan.shownFrame, 1);
    now += 1;
    random.script = {0, 0, 0, 9}; // velocity, rest continues, no effect, then the new rate
    plan = tick.decide(ready());
    EXPECT_FALSE(tick.resting());
    // The period is the last number drawn plus 1, so 9 gives 10.
    EXPECT_EQ(plan.timerPeriod, 10u);
    EXPECT_EQ(plan.shownFrame, 2);
    EXPECT_EQ(tick.decide(ready()).shownFrame, 3);
}

TEST_F(TickTest, ACycleStartMayEndThePlayOrStartOneWhileResting)
{
    startPlaying();
    for (int i = 0; i < 15; ++i)
        tick.decide(ready()); // frame 1: the next tick starts a cycle
    ASSERT_EQ(tick.frameIndex(), 1);
    random.script = {0, 1}; // velocity unchanged; random 3 = 1: rest
    const TickPlan rest = tick.decide(ready());
    EXPECT_TRUE(tick.resting());
    EXPECT_EQ(rest.timerPeriod, 1u);
    EXPECT_EQ(random.reseeds, 1) << "reseeded at the start of the cycle";

    random.script = {0, 1}; // random 150 = 1: play again, timer unchanged
    const TickPlan play = tick.decide(ready());
    EXPECT_FALSE(tick.resting());
    EXPECT_FALSE(play.timerPeriod);
    EXPECT_EQ(play.shownFrame, 2);
}

TEST_F(TickTest, PicksOnlyEnabledEffects)
{
    startPlaying();
    for (int i = 0; i < 15; ++i)
        tick.decide(ready());
    TickInputs in = ready();
    in.enabled = {false, false, true};
    random.asked.clear();
    // Twirl and Flip are off, so the pick is drawn again until Invert comes up: three draws of 3.
    // The rate follows, 33 + 1 = 34.
    random.script = {0, 0, 1, 0, 1, 2, 33}; // velocity; keep playing; pick: Twirl, Flip, Invert; rate
    const TickPlan plan = tick.decide(in);
    EXPECT_EQ(plan.pendingEffect, EffectKind::Invert);
    EXPECT_EQ(plan.timerPeriod, 34u);
    EXPECT_EQ(random.asked, (std::vector<int>{50, 3, 5, 3, 3, 3, 50}));

    // Never while the frames are being computed, and never with no effect on.
    TickInputs none = ready();
    none.noEffectEnabled = true;
    none.enabled = {};
    tick.decide(none);
    ASSERT_EQ(tick.frameIndex(), 1);
    // With nothing enabled no draw could succeed, so the pick has to be left out altogether.
    random.script = {0, 0, 1}; // random 5 = 1 at a cycle start
    EXPECT_FALSE(tick.decide(none).pendingEffect);
}

TEST_F(TickTest, VelocityChangesAtRandomOnceTheFramesAreReady)
{
    startPlaying();
    random.script = {5, 0, 3}; // random 50 = 5: dx = 0 - 2, dy = 3 - 2
    tick.decide(ready());
    EXPECT_EQ(tick.velocity(), (Point{-2, 1}));

    QuietHost quiet;
    ScriptedRandom r;
    // A separate tick, since the shared one is already playing. The 5 that would change the
    // velocity is drawn but has no effect, and the two step numbers are not asked for.
    AnimationTick fresh(quiet, r, [] { return 0u; });
    r.script = {5, 3, 3};
    fresh.decide(computing());
    EXPECT_EQ(fresh.velocity(), (Point{0, 0})) << "not before the frames are ready";
    EXPECT_EQ(r.asked, std::vector<int>{50});
}

TEST_F(TickTest, BouncesOffEveryEdge)
{
    struct Case {
        Rect client;
        Point velocity;
        int ticks;
        Point expectedPosition;
        Point expectedVelocity;
    };
    // The sprite is 294 by 82 and starts in the centre. In the third case y runs 9, 11, 13, 15,
    // 17; 19 would pass the limit 100 - 82 = 18, so the fifth tick sets 18 and turns dy to -2. In
    // the fourth, x goes from 53 to 0 in 27 ticks and back out to 66 in the other 33, while y
    // needs 55 ticks from 109 and has 5 left to reach 10.
    const Case cases[] = {
        {{0, 0, 294, 500}, {-1, 1}, 10, {0, 209 + 10}, {-1, 1}},  // exactly as wide: only moves down
        {{0, 0, 200, 500}, {1, 0}, 3, {200 - 294, 209}, {1, 0}},    // wider: right edge on the right edge
        {{0, 0, 400, 100}, {0, 2}, 5, {53, 100 - 82}, {0, -2}},     // off the bottom and back
        {{0, 0, 400, 300}, {-2, -2}, 60, {66, 10}, {2, 2}},         // off the left and the top
    };
    for (const Case& c : cases) {
        QuietHost quiet;
        ScriptedRandom r;
        AnimationTick t(quiet, r, [] { return 0u; });
        TickInputs in = ready();
        in.client = c.client;
        t.decide(in);
        t.startPlaying(in.client, {294, 82});
        // Has to follow startPlaying, which sets a velocity of its own.
        t.setVelocity(c.velocity);
        TickPlan plan;
        for (int i = 0; i < c.ticks; ++i)
            plan = t.decide(in);
        EXPECT_EQ(plan.position, c.expectedPosition) << c.client.right << " x " << c.client.bottom;
        EXPECT_EQ(t.velocity(), c.expectedVelocity) << c.client.right << " x " << c.client.bottom;
    }
}

TEST_F(TickTest, ACompressedImageNeverShowsItsFrames)
{
    startPlaying();
    TickInputs in = ready();
    in.compressed = true;
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(tick.decide(in).shownFrame, 1);
}
