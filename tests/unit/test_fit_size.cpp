/*
 * Checks the size an image is reduced to under a pixel limit, with one loop over sizes that fit
 * and sizes that do not. Each result must stay within the limit; a reduced one must also keep its
 * proportions and be nearly as large as allowed.
 */
#include "image/FitSize.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FitSize, ScalesDownToTheLimitKeepingTheAspectWithinOnePixel)
{
    const struct {
        platform::Size size;
        bool changes;
    } cases[] = {
        {{4000, 3000}, true},
        {{316, 316}, false}, // 99,856 pixels
        {{400, 250}, false}, // exactly 100,000
        {{400, 251}, true},
        {{6000, 4000}, true},
        {{3000, 4000}, true},
        {{32767, 20}, true},
        {{200000, 1}, true},
        {{1, 32767}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + " x " + std::to_string(c.size.height));
        const platform::Size fitted = vantrel::FitSize(c.size, 100000);
        EXPECT_LE(std::int64_t(fitted.width) * fitted.height, 100000);
        // Scaling both sides of 200000 x 1 by about 0.707 would leave a height below one pixel, so
        // the sides are checked for a minimum of 1.
        EXPECT_GE(fitted.width, 1);
        EXPECT_GE(fitted.height, 1);
        // A size that fits must come back exactly. It also skips the tightness check below, which
        // 1 x 32767 would fail: 2 * 32768 is 65,536.
        if (!c.changes) {
            EXPECT_EQ(fitted, c.size);
            continue;
        }
        // The shorter side follows from the longer one.
        if (c.size.width >= c.size.height)
            EXPECT_LE(std::abs(fitted.height - double(fitted.width) * c.size.height / c.size.width), 1.0);
        else
            EXPECT_LE(std::abs(fitted.width - double(fitted.height) * c.size.width / c.size.height), 1.0);
        // As large as the limit allows: one pixel more on each side would not fit.
        EXPECT_GT(std::int64_t(fitted.width + 1) * (fitted.height + 1), 100000);
    }
}
