/*
 * Runs the generator on small pictures through a harness whose host records the finished frames,
 * yields and completions. StartEffect begins a computation, ComputeFrameChunk makes one frame a
 * call, and after frame 9 the frame table is complete. Rows 1 to 3 of the table belong to Twirl,
 * Flip and Invert. Pictures that cannot be turned take the same path, but end with zeroed frames
 * or with the still image in each place.
 */
#include "unit/test_effect_support.h"
#include "unit/test_image_bmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace vantrel;
using bmptest::BmpRecipe;
using bmptest::makeBmp;
using effecttest::Harness;

namespace {

// Skips the header, which is copied from the source and is not zero.
bool pixelsAllZero(const std::vector<std::uint8_t>& frame, const SourceImage& source)
{
    return std::all_of(frame.begin() + source.headerSize(), frame.end(), [](std::uint8_t b) { return b == 0; });
}

std::vector<std::uint8_t> bmp(std::uint16_t bits, std::optional<std::uint32_t> coloursUsed = {}, std::uint32_t compression = 0)
{
    BmpRecipe recipe = bmptest::recipe(21, 11, bits);
    recipe.compression = compression;
    recipe.coloursUsed = coloursUsed;
    // The palette gets as many entries as the count says, all one colour: these tests turn on the
    // number of colours, not their values.
    if (coloursUsed)
        recipe.colours.assign(*coloursUsed, 0x405060);
    recipe.pixel = [](int x, int y) { return std::uint32_t(1 + x + y) * 0x010203u; };
    // The runs fill 2 of the 11 rows with 21 pixels each.
    if (compression == 1)
        recipe.rawBits = {21, 7, 0, 0, 21, 9, 0, 1}; // two runs, end of line, end of bitmap
    return makeBmp(recipe);
}

}

TEST(EffectGenerator, ComputesOneFrameACallAndCompletesTheTable)
{
    Harness h(bmp(8));
    h.generator->StartEffect(EffectKind::Twirl);
    EXPECT_EQ(h.generator->effectInProgress(), EffectKind::Twirl);
    EXPECT_EQ(h.generator->pendingEffect(), EffectKind::None);
    EXPECT_EQ(h.host.remakes, 1);
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(h.table.frame(row, 1), h.imageBitmap);
    for (int k = 2; k <= 9; ++k) {
        EXPECT_FALSE(h.generator->framesReady());
        EXPECT_EQ(h.generator->playLength(), 0);
        const int yieldsBefore = h.host.yields;
        h.generator->ComputeFrameChunk();
        // 11 rows take 6 rows of steps: half of them, rounded down, and one past the centre.
        EXPECT_EQ(h.host.yields - yieldsBefore, 11 / 2 + 1) << "one wait after every row of steps";
        // The number names the frame to be made next, so it stands at 10 after the last one.
        EXPECT_EQ(h.generator->frameNumber(), k + 1);
    }
    EXPECT_TRUE(h.generator->framesReady());
    // The length is 0 until the frames are ready, so a half-filled row is never offered for play.
    EXPECT_EQ(h.generator->playLength(), 16);
    EXPECT_EQ(h.generator->effectInProgress(), EffectKind::None);
    EXPECT_EQ(h.host.completions, 1);
    for (EffectKind e : AllEffects)
        EXPECT_EQ(h.generator->frameBuffer(e), nullptr) << "buffers go once the bitmaps exist";

    for (int row = 1; row <= 3; ++row) {
        std::set<FrameTable::Handle> distinct;
        for (int k = 1; k <= 9; ++k)
            distinct.insert(h.table.frame(row, k));
        EXPECT_EQ(distinct.size(), 9u);
        // The second half plays the frames backwards with the same handles: place 10 holds frame 8
        // and place 16 frame 2. Frame 1 is not repeated at the end, since it comes next when the
        // row starts over.
        for (int k = 10; k <= 16; ++k)
            EXPECT_EQ(h.table.frame(row, k), h.table.frame(row, 18 - k)) << "frame " << k;
    }
    // The still image and 8 frames for each of 3 effects, 25 in all; the repeated places own
    // nothing further.
    EXPECT_EQ(h.table.ownedCount(), 1u + 3 * 8);
    EXPECT_EQ(h.table.playRow(), h.table.row(1)) << "Twirl plays first";

    // Later starts only switch the PlayRow.
    h.generator->StartEffect(EffectKind::Invert);
    EXPECT_EQ(h.table.playRow(), h.table.row(3));
    EXPECT_EQ(h.generator->effectInProgress(), EffectKind::None);
    // Still 24, so the second start computed nothing anew.
    EXPECT_EQ(h.host.frames.size(), 24u);

    // Nothing happens without a computation under way.
    h.generator->ComputeFrameChunk();
    EXPECT_EQ(h.generator->frameNumber(), 10);
}

TEST(EffectGenerator, DisabledEffectsShowTheStillImage)
{
    // The flags stand in the order Twirl, Flip, Invert.
    Harness onlyFlip(bmp(8), EffectSet{false, true, false});
    onlyFlip.computeAll();
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(onlyFlip.table.frame(1, k), onlyFlip.imageBitmap);
        EXPECT_EQ(onlyFlip.table.frame(3, k), onlyFlip.imageBitmap);
    }
    EXPECT_NE(onlyFlip.table.frame(2, 5), onlyFlip.imageBitmap);
    EXPECT_EQ(onlyFlip.table.playRow(), onlyFlip.table.row(2)) << "with only Flip on, Flip plays first";
    EXPECT_EQ(onlyFlip.table.ownedCount(), 1u + 8);

    Harness none(bmp(8), EffectSet{});
    none.computeAll();
    EXPECT_TRUE(none.host.frames.empty());
    EXPECT_EQ(none.table.playRow(), none.table.row(3)) << "with none on, the Invert row plays";
    for (int k = 1; k <= 16; ++k)
        EXPECT_EQ(none.table.playRow()[std::size_t(k - 1)], none.imageBitmap);
    EXPECT_EQ(none.table.ownedCount(), 1u);
}

TEST(EffectGenerator, BlackAndWhiteAndCompressedImagesGetZeroFrames)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
    };
    // The number of colours in use counts as well as the depth: 4 bits with 3 colours are treated
    // like 1 bit.
    const Case cases[] = {
        {"1 bit, 2 colours", bmp(1)},
        {"8 bits, 2 colours used", bmp(8, 2)},
        {"4 bits, 3 colours used", bmp(4, 3)},
        {"RLE8", bmp(8, {}, 1)},
    };
    for (const Case& c : cases) {
        Harness h(c.file);
        h.computeAll();
        ASSERT_EQ(h.host.frames.size(), 24u) << c.what;
        for (const auto& [key, frame] : h.host.frames) {
            EXPECT_TRUE(pixelsAllZero(frame, *h.source)) << c.what << ", frame " << key.second;
            // A zero frame is still a full block with the source's header in front.
            EXPECT_EQ(frame.size(), h.source->blockSize());
            EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + h.source->headerSize(), h.source->block().begin()));
        }
    }
}

TEST(EffectGenerator, ImagesItCannotTurnKeepTheirStillImage)
{
    BmpRecipe onePixelColour = bmptest::recipe(21, 11, 1);
    // One bit with a single palette entry is another case than one bit with two: no frames are
    // made at all.
    onePixelColour.coloursUsed = 1;
    onePixelColour.colours = {0x112233};
    const std::vector<std::uint8_t> files[] = {bmp(16), bmp(32), makeBmp(onePixelColour)};
    for (const auto& file : files) {
        Harness h(file);
        EXPECT_FALSE(h.generator->usesBuffers());
        h.computeAll();
        EXPECT_TRUE(h.host.frames.empty());
        for (int row = 1; row <= 4; ++row)
            for (int k = 1; k <= 16; ++k)
                EXPECT_EQ(h.table.frame(row, k), h.imageBitmap) << "row " << row << " frame " << k;
        // The end is reported even though nothing was computed, so a host waiting for it can go
        // on.
        EXPECT_EQ(h.host.completions, 1);
    }
}

TEST(EffectGenerator, AnyEffectStartsTheWholeComputation)
{
    Harness h(bmp(24));
    // Starting with Flip computes the frames of Twirl and Invert as well.
    h.computeAll(EffectKind::Flip);
    EXPECT_EQ(h.host.frames.size(), 24u);
    EXPECT_EQ(h.table.playRow(), h.table.row(1)) << "the first enabled effect plays first, whoever started";
}
