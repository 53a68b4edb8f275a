#include "config/PlacementRule.h"

#include <gtest/gtest.h>

using vantrel::PlacementRule;
using vantrel::ScreenSize;

TEST(PlacementRule, CentreLineIsTheScreenHeightOverTwoPointThreeRounded)
{
    struct Case {
        int height;
        int line;
    };
    for (const Case c : {Case{480, 209}, Case{600, 261}, Case{768, 334}, Case{1080, 470}, Case{1024, 445},
             Case{23, 10}, Case{0, 0}}) {
        EXPECT_EQ(PlacementRule::centreLine(c.height), c.line) << c.height;
    }
}

TEST(PlacementRule, PlacesTheClientCentreAcrossAndOnTheLine)
{
    struct Case {
        ScreenSize screen;
        int w, h, fw, fh;
        platform::Rect want;
    };
    const Case cases[] = {
        // 640 x 480: left 320 - w div 2, top 209 - h div 2.
        {{640, 480}, 306, 236, 0, 0, {167, 91, 473, 327}},
        {{640, 480}, 307, 237, 0, 0, {167, 91, 474, 328}}, // odd sizes: div rounds down
        // A frame adds to the size, not to the place.
        {{640, 480}, 300, 200, 6, 25, {170, 109, 476, 334}},
        {{1024, 768}, 306, 236, 0, 0, {359, 216, 665, 452}},
        // A box larger than the screen goes off its top-left edge, as the rule says.
        {{640, 480}, 800, 600, 0, 0, {-80, -91, 720, 509}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlacementRule::place(c.screen, c.w, c.h, c.fw, c.fh), c.want) << c.screen.width << " " << c.w;
    }
}
