#include "platform/drawing/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

using platform::Bitmap;
using platform::Pixel;
using platform::pixelOf;

TEST(BitmapMemory, ABitmapOverProvidedMemoryDrawsThereAndCopiesAreItsOwn)
{
    auto store = std::make_shared<std::vector<Pixel>>(4 * 3, pixelOf(1, 2, 3));
    bool released = false;
    {
        std::shared_ptr<Pixel> memory(store->data(), [&released, store](Pixel*) { released = true; });
        Bitmap shared(4, 3, std::move(memory));
        ASSERT_EQ(shared.data(), store->data());
        EXPECT_EQ(shared.pixel(3, 2), pixelOf(1, 2, 3)) << "the memory's pixels start as they are";
        shared.fill({1, 1, 3, 2}, pixelOf(9, 9, 9));
        EXPECT_EQ((*store)[1 * 4 + 2], pixelOf(9, 9, 9));

        Bitmap copy = shared;
        EXPECT_NE(copy.data(), shared.data());
        copy.setPixel(0, 0, pixelOf(7, 7, 7));
        EXPECT_EQ((*store)[0], pixelOf(1, 2, 3)) << "a copy draws in its own pixels";
        EXPECT_EQ(copy.pixel(2, 1), pixelOf(9, 9, 9));

        Bitmap moved = std::move(shared);
        EXPECT_EQ(moved.data(), store->data());
        EXPECT_TRUE(shared.isNull()); // NOLINT(bugprone-use-after-move): a moved-from bitmap is empty
        Bitmap assigned;
        assigned = std::move(moved);
        EXPECT_EQ(assigned.data(), store->data());
        EXPECT_FALSE(released);
    }
    EXPECT_TRUE(released) << "the memory goes with the last bitmap over it";

    Bitmap own(2, 2, pixelOf(5, 5, 5));
    const Pixel* before = own.data();
    Bitmap taken = std::move(own);
    EXPECT_EQ(taken.data(), before) << "moving keeps the pixels where they are";
    EXPECT_EQ(taken.pixel(1, 1), pixelOf(5, 5, 5));
}

TEST(BitmapMemory, ACompactBitmapCopiesAndReadsAsTheFullOne)
{
    // A picture of 256 colours (the most a compact one holds) and one of 257 (which stays).
    for (const int colours : {1, 256, 257}) {
        Bitmap full(37, 11);
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) {
                const int i = (y * full.width() + x) % colours;
                full.setPixel(x, y, pixelOf(std::uint8_t(i & 0xFF), std::uint8_t(i >> 8), 3));
            }
        Bitmap compact = full;
        compact.compact();
        EXPECT_EQ(compact.isCompact(), colours <= 256) << colours;

        // Copied in part, off the edges and onto a drawn surface, exactly like the full one.
        Bitmap fromFull(30, 20, pixelOf(200, 0, 0));
        Bitmap fromCompact = fromFull;
        fromFull.copyFrom(full, {-3, 2, 25, 14}, {4, -1});
        fromCompact.copyFrom(compact, {-3, 2, 25, 14}, {4, -1});
        EXPECT_TRUE(std::equal(fromFull.data(), fromFull.data() + 30 * 20, fromCompact.data())) << colours;

        Bitmap copied = compact;
        EXPECT_EQ(copied.isCompact(), compact.isCompact()) << "a copy keeps the form";
        for (const Bitmap* b : {&compact, &copied}) {
            EXPECT_EQ(b->pixel(36, 10), full.pixel(36, 10)) << colours;
            EXPECT_FALSE(b->isCompact()) << "a look at its pixels brings back the full form";
            EXPECT_TRUE(std::equal(full.data(), full.data() + 37 * 11, b->data())) << colours;
        }
        compact.copyFrom(compact, {0, 0, 10, 10}, {1, 1}); // onto itself once full again
        full.copyFrom(full, {0, 0, 10, 10}, {1, 1});
        EXPECT_TRUE(std::equal(full.data(), full.data() + 37 * 11, compact.data())) << colours;
    }
}
