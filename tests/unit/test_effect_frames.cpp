/*
 * Checks computed frames against a slow second computation, byte for byte over the whole block,
 * then against positions worked out for one picture, and finally checks single pixel writes.
 * ReferenceFrames reads the harness's source image, scales each step about the centre and writes
 * it to four mirrored places; patterned() supplies pictures in which a misplaced pixel shows.
 * Coordinates count from 1 in the frames and from 0 in the recipes. computeAll() must run before a
 * frame is read from the harness.
 */
#include "effects/FrameMap.h"
#include "effects/FrameRowWriter.h"
#include "unit/test_effect_support.h"
#include "unit/test_image_bmp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace vantrel;
using bmptest::BmpRecipe;
using bmptest::makeBmp;
using effecttest::Harness;

namespace {

// The frames by their definition, step by step and write by write, as slowly as it reads;
// the scale through long double: a quotient rounded to 40 bits, products and R exact.
class ReferenceFrames {
public:
    ReferenceFrames(const SourceImage& source, FrameBackground background) : source_(source), background_(background) {}

    // Builds a whole block: the header copied from the source, then the pixels. The steps cover
    // one quarter of the picture and write() mirrors each into the other three.
    std::vector<std::uint8_t> frame(EffectKind effect, int k) const
    {
        const int w = source_.imageWidth(), h = source_.imageHeight();
        // Starting from zero leaves the row padding zero, so comparing whole blocks also shows
        // padding that was wrongly copied.
        std::vector<std::uint8_t> out(source_.blockSize(), 0);
        std::memcpy(out.data(), source_.block().data(), source_.headerSize());
        const long double sx = scale(k, w), sy = scale(k, h);
        const int hw = w / 2, hh = h / 2;
        // The loops go one step past half. With width 5, step 3 is the middle column; with width
        // 4, step 3 writes columns 3 and 2 again. These later writes replace the earlier ones, so
        // the order of loops and writes is part of the result.
        for (int j = 1; j <= hh + 1; ++j) {
            for (int i = 1; i <= hw + 1; ++i) {
                // nearbyintl takes halves to the even neighbour in the default rounding mode;
                // round() would take them away from zero and give other pixels.
                const int px = hw - int(std::nearbyintl((hw - i) * sx));
                const int py = hh - int(std::nearbyintl((hh - j) * sy));
                // q mirrors the source position p, and m mirrors the step: with w = 290, step 1
                // pairs with column 290.
                const int qx = w - px + 1, qy = h - py + 1, mx = w - i + 1, my = h - j + 1;
                // p lies inside the picture exactly when its mirror q does, so one flag serves all
                // four writes.
                const bool outX = px < 1 || px > w, outY = py < 1 || py > h;
                // Twirl scales across and keeps the row, Flip scales down and keeps the column,
                // and the remaining effect scales both.
                switch (effect) {
                case EffectKind::Twirl:
                    write(out, px, j, i, j, outX);
                    write(out, qx, j, mx, j, outX);
                    write(out, qx, my, mx, my, outX);
                    write(out, px, my, i, my, outX);
                    break;
                case EffectKind::Flip:
                    write(out, i, py, i, j, outY);
                    write(out, mx, py, mx, j, outY);
                    write(out, mx, qy, mx, my, outY);
                    write(out, i, qy, i, my, outY);
                    break;
                default:
                    write(out, px, py, i, j, outX || outY);
                    write(out, qx, py, mx, j, outX || outY);
                    write(out, qx, qy, mx, my, outX || outY);
                    write(out, px, qy, i, my, outX || outY);
                    break;
                }
            }
        }
        return out;
    }

private:
    // Gives length divided by the signed span the picture takes up in frame k. For k = 5 and
    // length 290, lo is 4 * 36 = 144 and hi is 146; widening gives 140 and 150, a span of 10 and a
    // scale of 29. For k = 9, lo is 290 and hi 0, so the scale is -1, the mirrored picture.
    static long double scale(int k, int length)
    {
        int lo = k == 9 ? length : (k - 1) * (length / 8);
        int hi = length - lo;
        // Each turn adds 2 to the distance, so an even length stops at 10 and an odd one at 11.
        // Equal ends move apart in the positive direction, which also keeps the divisor below from
        // being zero.
        while (std::abs(lo - hi) < 10) {
            if (lo > hi)
                ++lo, --hi;
            else
                --lo, ++hi;
        }
        int exponent = 0;
        // frexp returns a fraction from 0.5 up to 1, so multiplying by 2^40 leaves exactly 40 bits
        // before the point. The sign is put back afterwards, so both directions round alike.
        const long double q = std::frexp((long double)length / (long double)std::abs(hi - lo), &exponent);
        const long double m = std::round(std::ldexp(q, 40)); // a half away from zero
        const long double kept = std::ldexp(m, exponent - 40);
        return hi - lo < 0 ? -kept : kept;
    }

    // Copies one pixel from (sx, sy) to (dx, dy), or writes the background when outside is set;
    // the source position is then not used, as it may lie beyond the rows.
    void write(std::vector<std::uint8_t>& out, int sx, int sy, int dx, int dy, bool outside) const
    {
        const std::size_t stride = source_.rowStride();
        const std::uint8_t* in = source_.block().data() + source_.headerSize();
        std::uint8_t* rows = out.data() + source_.headerSize();
        switch (source_.bitCount()) {
        case 4: {
            std::uint8_t value = outside ? background_.index & 15 : 0;
            if (!outside) {
                const std::uint8_t byte = in[(sy - 1) * stride + (sx - 1) / 2];
                value = sx % 2 ? byte >> 4 : byte & 15;
            }
            // Two pixels share a byte, the odd column in the high half: column 3 is the high half
            // of byte 1. The other half must be kept, since another step may have written it
            // already.
            std::uint8_t& d = rows[(dy - 1) * stride + (dx - 1) / 2];
            d = dx % 2 ? std::uint8_t((d & 0x0F) | (value << 4)) : std::uint8_t((d & 0xF0) | value);
            break;
        }
        case 24:
            for (int b = 0; b < 3; ++b)
                rows[(dy - 1) * stride + 3 * (dx - 1) + b]
                    = outside ? background_.triple[b] : in[(sy - 1) * stride + 3 * (sx - 1) + b];
            break;
        default:
            rows[(dy - 1) * stride + dx - 1] = outside ? std::uint8_t(background_.index) : in[(sy - 1) * stride + sx - 1];
            break;
        }
    }

    // Held by reference, so the source image must outlive this object.
    const SourceImage& source_;
    FrameBackground background_;
};

// A picture whose every pixel differs from its neighbours, with garbage in the row padding
// (which the frames must never copy).
std::vector<std::uint8_t> patterned(int width, int height, std::uint16_t bits)
{
    BmpRecipe recipe = bmptest::recipe(width, height, bits);
    recipe.pixel = [bits](int x, int y) -> std::uint32_t {
        // The exclusive-or touches bits that the column never reaches at these sizes. Green
        // becomes 0xA0 or 0xA1, so no pixel can equal the background, whose green is 0xDD.
        if (bits == 24)
            return std::uint32_t((x + 1) | ((y + 1) << 16)) ^ 0x00A000u;
        return std::uint32_t(x * 7 + y * 13 + 1);
    };
    auto rows = bmptest::rowsOf(recipe);
    const std::size_t stride = bmptest::strideOf(width, bits);
    // Bytes that hold pixels, rounded up: 5 pixels of 4 bits take 3 bytes of a 4-byte row.
    const std::size_t used = (std::size_t(width) * bits + 7) / 8;
    for (int y = 0; y < height; ++y) {
        for (std::size_t b = used; b < stride; ++b)
            rows[stride * std::size_t(y) + b] = 0xAB;
        // With an odd width the low half of the last used byte belongs to no pixel, so it gets
        // garbage too.
        if (bits == 4 && width % 2)
            rows[stride * std::size_t(y) + used - 1] |= 0x0C;
    }
    recipe.rawBits = rows;
    return makeBmp(recipe);
}

constexpr FrameBackground Background{5, {0xEE, 0xDD, 0xCC}};

}

TEST(EffectFrames, MatchTheStepByStepDefinitionAtEverySize)
{
    // Odd and even lengths are mixed, and some are below 10, where the span has to be widened.
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 3}, {5, 7}, {9, 4}, {10, 10}, {11, 13},
        {16, 9}, {31, 17}, {64, 3}, {127, 64}, {290, 78}, {291, 77}};
    for (std::uint16_t bits : {4, 8, 24}) {
        for (const auto& [w, h] : sizes) {
            Harness harness(patterned(w, h, bits), EffectSet::all(), Background);
            harness.computeAll();
            const ReferenceFrames reference(*harness.source, Background);
            for (EffectKind e : AllEffects) {
                for (int k = 2; k <= 9; ++k) {
                    ASSERT_EQ(harness.frame(e, k), reference.frame(e, k))
                        << w << " x " << h << ", " << bits << " bits, effect " << int(e) << ", frame " << k;
                }
            }
        }
    }
}

TEST(EffectFrames, TheBuiltInPicturesSizeTurnsAsExpected)
{
    // A 24-bit picture of the built-in's size: blue and green hold the column, red the row.
    BmpRecipe recipe = bmptest::recipe(290, 78, 24);
    recipe.pixel = [](int x, int y) { return std::uint32_t((x + 1) | ((y + 1) << 16)); };
    // Red holds the row, at most 78, so no picture pixel is white and white can stand for the
    // background.
    const FrameBackground background{0, {0xFF, 0xFF, 0xFF}};
    Harness harness(makeBmp(recipe), EffectSet::all(), background);
    harness.computeAll();
    const std::size_t stride = harness.source->rowStride();
    const std::size_t header = harness.source->headerSize();
    // Undoes the recipe: blue and green together give the source column, red the source row.
    auto pixel = [&](EffectKind e, int k, int x, int y) { // 1-based; 0 for the background
        const std::uint8_t* p = harness.frame(e, k).data() + header + (y - 1) * stride + 3 * (x - 1);
        if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF)
            return std::pair{0, 0};
        return std::pair{p[0] | (p[1] << 8), int(p[2])};
    };
    for (int y = 1; y <= 78; ++y) {
        // Twirl frame 2: columns 37 to 254 show the image, from source column 1 to 290.
        for (int x = 1; x <= 290; ++x) {
            const auto [sx, sy] = pixel(EffectKind::Twirl, 2, x, y);
            // Frame 2 spans from 290 / 8 = 36 to 290 - 36 = 254, which is columns 37 to 254.
            if (x < 37 || x > 254) {
                EXPECT_EQ(sx, 0) << x;
            } else {
                EXPECT_EQ(sy, y);
                EXPECT_GT(sx, 0);
            }
        }
        // Column 37 is 108 steps from the centre at 145; 108 * 290 / 218 rounds to 144, and 145 -
        // 144 = 1.
        EXPECT_EQ(pixel(EffectKind::Twirl, 2, 37, y).first, 1);
        EXPECT_EQ(pixel(EffectKind::Twirl, 2, 254, y).first, 290);

        // Twirl frame 5: only columns 141 to 150.
        const int frame5[] = {29, 58, 87, 116, 117, 174, 175, 204, 233, 262};
        // Column 141 reads 145 - 4 * 29 = 29. Columns 145 and 146 read 117 and 174 because the
        // step past the centre writes them last.
        for (int x = 1; x <= 290; ++x) {
            const int sx = pixel(EffectKind::Twirl, 5, x, y).first;
            EXPECT_EQ(sx, x >= 141 && x <= 150 ? frame5[x - 141] : 0) << "column " << x;
        }

        // Twirl frame 9: mirrored.
        const std::pair<int, int> frame9[] = {{1, 289}, {2, 288}, {3, 287}, {4, 286}, {5, 285}, {286, 6}, {287, 5},
            {288, 4}, {289, 3}, {290, 2}, {144, 146}, {145, 147}, {146, 144}, {147, 145}, {148, 144}};
        // Column 1 reads 145 + 144 = 289, not 290, as the turn is about column 145. The step past
        // the centre writes columns 145 and 146 last, from 147 and 144.
        for (const auto& [x, sx] : frame9)
            EXPECT_EQ(pixel(EffectKind::Twirl, 9, x, y).first, sx) << "column " << x;
    }
    // Flip frame 5: only rows 35 to 44, each column from itself.
    for (int y = 1; y <= 78; ++y) {
        // Steps of 17 from 1 end exactly on 290, so both edge columns are included.
        for (int x = 1; x <= 290; x += 17) {
            const auto [sx, sy] = pixel(EffectKind::Flip, 5, x, y);
            // 78 / 8 = 9 puts the ends at 36 and 42, widened to 34 and 44: ten rows, 35 to 44.
            if (y >= 35 && y <= 44) {
                EXPECT_EQ(sx, x);
                EXPECT_GT(sy, 0);
            } else {
                EXPECT_EQ(sx, 0) << "row " << y;
            }
        }
    }
}

TEST(EffectFrames, TwentyFourBitBackgroundIsTheColourItself)
{
    Harness harness(patterned(40, 20, 24), EffectSet::all(), Background);
    harness.computeAll();
    const std::size_t stride = harness.source->rowStride(), header = harness.source->headerSize();
    // Frame 5 of Invert is background everywhere but a 10 x 10 middle.
    const auto& frame = harness.frame(EffectKind::Invert, 5);
    int background = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const std::uint8_t* p = frame.data() + header + y * stride + 3 * x;
            // Counting by colour is exact, because the pattern never produces these three bytes.
            if (p[0] == 0xEE && p[1] == 0xDD && p[2] == 0xCC)
                ++background;
        }
    }
    EXPECT_EQ(background, 40 * 20 - 10 * 10);
}

TEST(EffectFrames, NarrowImagesTurnThroughAtLeastTenPixels)
{
    // Without widening, width 8 would have a span of 0 in frame 5: 4 * 1 on one side and 8 - 4 on
    // the other.
    for (int w = 1; w <= 9; ++w) {
        const FrameMap frame5(5, w, 3);
        const FrameMap frame9(9, w, 3);
        EXPECT_EQ(std::abs(frame5.scaleX().span()), w % 2 ? 11 : 10);
        EXPECT_EQ(frame9.scaleX().span(), w % 2 ? -11 : -10);
    }
}

TEST(EffectFrames, WritePixelTakesNibblesByColumnParity)
{
    // A 3 x 1 4-bit image: pixels 0xA, 0xB, 0xC.
    BmpRecipe recipe = bmptest::recipe(3, 1, 4);
    recipe.pixel = [](int x, int) { return std::uint32_t(0xA + x); };
    Harness harness(makeBmp(recipe), EffectSet::all(), FrameBackground{0x17, {}});
    auto buffer = FrameBuffer::allocate(harness.source->blockSize());
    ASSERT_TRUE(buffer);
    buffer->lock(*harness.source);
    const FrameRowWriter writer(*harness.source, FrameBackground{0x17, {}});
    writer.WritePixel(*buffer, 3, 1, 2, 1, false); // C into the low nibble of byte 0
    EXPECT_EQ(buffer->pixelRows()[0], 0x0C);
    writer.WritePixel(*buffer, 2, 1, 1, 1, false); // B into the high nibble, low kept
    EXPECT_EQ(buffer->pixelRows()[0], 0xBC);
    // Column 99 is not in the picture; with the flag set the writer must not read it. 0x17 & 15 is
    // 7.
    writer.WritePixel(*buffer, 99, 1, 3, 1, true); // background: low 4 bits of the index
    EXPECT_EQ(buffer->pixelRows()[1], 0x70);
    // Writing pixels must leave the header as it is in the source.
    EXPECT_EQ(0, std::memcmp(buffer->block().data(), harness.source->block().data(), harness.source->headerSize()));
}
