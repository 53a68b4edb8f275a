#include "platform/drawing/Bitmap.h"

#include <gtest/gtest.h>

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
