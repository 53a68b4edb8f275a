/*
 * Checks the scale of a frame, the axis length divided by a signed span, and its products with
 * whole numbers. The scale is kept as a 40-bit significand and a shift, so correctlyRounded can
 * test it in whole numbers without floating-point error. Known values for one picture come first,
 * then a sweep over many lengths, then the rounding of products at and beside a half.
 */
#include "effects/FrameScale.h"

#include <gtest/gtest.h>

#include <cstdlib>

using vantrel::FrameScale;

namespace {

// The significand is L / span rounded to 40 significant bits, a half away from zero: checked
// exactly, by cross-multiplying in 128 bits.
::testing::AssertionResult correctlyRounded(int length, const FrameScale& scale)
{
    using Wide = __int128;
    // The size is checked without its sign, which has a test of its own below.
    const Wide m = scale.significand() < 0 ? -Wide(scale.significand()) : Wide(scale.significand());
    const Wide b = std::abs(scale.span());
    // Exactly 40 bits: the top bit must be set, or precision has been lost.
    if (m < (Wide(1) << 39) || m >= (Wide(1) << 40))
        return ::testing::AssertionFailure() << "significand out of range";
    if ((scale.significand() < 0) != (scale.span() < 0))
        return ::testing::AssertionFailure() << "wrong sign";
    // For length 290 and span 10 the scale 29 is kept as 29 * 2^35 with a shift of 35, and the
    // error is 290 * 2^35 - 29 * 2^35 * 10 = 0.
    const Wide error = (Wide(length) << scale.shift()) - m * b; // true value minus kept value, times b
    // The nearest value is at most half a unit away, so twice the error lies within b. Exactly +b
    // means a half was rounded down, which is refused; exactly -b means it was rounded up, as it
    // should be.
    if (2 * error > b || 2 * error < -b || 2 * error == b)
        return ::testing::AssertionFailure() << "not the nearest 40-bit value, or a half not rounded away";
    return ::testing::AssertionSuccess();
}

}

TEST(FrameScale, TheBuiltInPicturesScalesFrameByFrame)
{
    struct Row {
        int frame;
        int spanAcross;
        double scaleX;
        int spanDown;
        double scaleY;
    };
    // Across, the span shrinks by 2 * 36 = 72 a frame: 218, 146, 74, then 2, which is widened to
    // 10, then -70. Down, it shrinks by 18. Frame 9 is the full length, mirrored.
    const Row table[] = {
        {2, 218, 290.0 / 218, 60, 1.3},
        {3, 146, 290.0 / 146, 42, 78.0 / 42},
        {4, 74, 290.0 / 74, 24, 3.25},
        {5, 10, 29, 10, 7.8},
        {6, -70, -290.0 / 70, -12, -6.5},
        {7, -142, -290.0 / 142, -30, -2.6},
        {8, -214, -290.0 / 214, -48, -1.625},
        {9, -290, -1, -78, -1},
    };
    for (const Row& row : table) {
        const auto x = FrameScale::forFrame(row.frame, 290);
        const auto y = FrameScale::forFrame(row.frame, 78);
        EXPECT_EQ(x.span(), row.spanAcross) << "frame " << row.frame;
        EXPECT_EQ(y.span(), row.spanDown) << "frame " << row.frame;
        // The inexact scales here are below 8, where 40 bits keep them within about 4e-12.
        EXPECT_NEAR(x.value(), row.scaleX, 1e-11) << "frame " << row.frame;
        EXPECT_NEAR(y.value(), row.scaleY, 1e-11) << "frame " << row.frame;
        EXPECT_TRUE(correctlyRounded(290, x)) << "frame " << row.frame;
        EXPECT_TRUE(correctlyRounded(78, y)) << "frame " << row.frame;
    }
    // The exact ones stay exact.
    EXPECT_EQ(FrameScale::forFrame(5, 290).value(), 29.0);
    EXPECT_EQ(FrameScale::forFrame(4, 78).value(), 3.25);
    EXPECT_EQ(FrameScale::forFrame(9, 290).value(), -1.0);
}

TEST(FrameScale, EveryLengthAndFrameIsCorrectlyRounded)
{
    for (int length = 1; length <= 2100; ++length) {
        for (int frame = 2; frame <= 9; ++frame) {
            const auto scale = FrameScale::forFrame(frame, length);
            // Comes before the rounding check, which would accept no meaning for a zero divisor;
            // length 8 in frame 5 has equal ends before widening.
            ASSERT_NE(scale.span(), 0);
            ASSERT_GE(std::abs(scale.span()), 10);
            ASSERT_TRUE(correctlyRounded(length, scale)) << length << " frame " << frame;
        }
    }
    // Large lengths up to 32767, the most a signed 16-bit number holds.
    for (int length : {32767, 32766, 20001, 9091})
        for (int frame = 2; frame <= 9; ++frame)
            EXPECT_TRUE(correctlyRounded(length, FrameScale::forFrame(frame, length))) << length;
}

TEST(FrameScale, NarrowAxesStillTurnThroughTenOrElevenPixels)
{
    for (int length = 1; length <= 9; ++length) {
        // Widening goes in steps of two, so the span stays odd or even like the length.
        const int narrowest = length % 2 ? 11 : 10;
        EXPECT_EQ(FrameScale::forFrame(5, length).span(), narrowest) << length;
        EXPECT_EQ(FrameScale::forFrame(9, length).span(), -narrowest) << length;
    }
    // From length 10 on, the last frame needs no widening.
    EXPECT_EQ(FrameScale::forFrame(9, 10).span(), -10);
    EXPECT_EQ(FrameScale::forFrame(9, 11).span(), -11);
}

TEST(FrameScale, ProductsRoundAHalfToEven)
{
    const auto plus325 = FrameScale::forFrame(4, 78);    // 3.25
    const auto minus1625 = FrameScale::forFrame(8, 78);  // -1.625
    const auto twentyNine = FrameScale::forFrame(5, 290);
    struct Case {
        const FrameScale& scale;
        std::int64_t n;
        std::int64_t expected;
    };
    // 2 x 3.25 = 6.5 goes to 6 and 6 x 3.25 = 19.5 to 20, each to the even neighbour; 3 x 3.25 =
    // 9.75 is no half and goes to 10. Negative products mirror the positive ones.
    const Case cases[] = {
        {plus325, 0, 0}, {plus325, 1, 3}, {plus325, 2, 6}, {plus325, 3, 10}, {plus325, 6, 20}, {plus325, 10, 32},
        {plus325, -2, -6}, {plus325, -6, -20}, {plus325, -3, -10},
        {minus1625, 4, -6}, {minus1625, 12, -20}, {minus1625, 2, -3}, {minus1625, -4, 6}, {minus1625, -12, 20},
        {twentyNine, 4, 116}, {twentyNine, -5, -145}, {twentyNine, 16383, 475107},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.scale.roundedProduct(c.n), c.expected) << c.scale.value() << " x " << c.n;
}

TEST(FrameScale, InexactScalesRoundTheirNearHalvesByTheKeptSignificand)
{
    // 1.3 is kept a little off; 5 x 1.3 lies just beside 6.5, and the side decides.
    const auto scale = FrameScale::forFrame(2, 78);
    // The exact product, in units of 1 / 2^shift.
    const __int128 product = __int128(5) * scale.significand();
    // 6.5 is 13 / 2, hence one shift less.
    const __int128 half = __int128(13) << (scale.shift() - 1); // 6.5 in the same units
    const std::int64_t expected = product > half ? 7 : 6;
    // 1.3 has no finite binary form, so the product cannot be a true half. Rounding by the ideal
    // 6.5 would give 6 whichever side the kept value lies on.
    ASSERT_NE(product, half);
    EXPECT_EQ(scale.roundedProduct(5), expected);
    EXPECT_EQ(scale.roundedProduct(-5), -expected);
}
