/*
 * Checks that a Bitmap shows the same pixels whichever way it holds them: in its own memory, in
 * memory handed to it, compact, or as a picking from another bitmap. The tests make a full bitmap
 * as the reference, convert a copy, and compare the results of copying, moving and reading.
 * Reading pixels turns a compact or picking bitmap back into the full form, so the checks of the
 * form have to be placed with care around the reads.
 */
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
        // The deleter frees nothing and just records the release; its own copy of `store` keeps
        // the vector alive as long as the bitmap's memory.
        std::shared_ptr<Pixel> memory(store->data(), [&released, store](Pixel*) { released = true; });
        Bitmap shared(4, 3, std::move(memory));
        ASSERT_EQ(shared.data(), store->data());
        EXPECT_EQ(shared.pixel(3, 2), pixelOf(1, 2, 3)) << "the memory's pixels start as they are";
        shared.fill({1, 1, 3, 2}, pixelOf(9, 9, 9));
        // Row 1, column 2 of a bitmap 4 wide is element 6, which lies inside the filled area.
        EXPECT_EQ((*store)[1 * 4 + 2], pixelOf(9, 9, 9));

        Bitmap copy = shared;
        EXPECT_NE(copy.data(), shared.data());
        copy.setPixel(0, 0, pixelOf(7, 7, 7));
        EXPECT_EQ((*store)[0], pixelOf(1, 2, 3)) << "a copy draws in its own pixels";
        EXPECT_EQ(copy.pixel(2, 1), pixelOf(9, 9, 9));

        // A move hands over the provided memory itself, while the copy above had to get new
        // pixels.
        Bitmap moved = std::move(shared);
        EXPECT_EQ(moved.data(), store->data());
        EXPECT_TRUE(shared.isNull()); // NOLINT(bugprone-use-after-move): a moved-from bitmap is empty
        Bitmap assigned;
        assigned = std::move(moved);
        EXPECT_EQ(assigned.data(), store->data());
        // The memory has passed through three bitmaps by now, and emptying the first two must not
        // have released it.
        EXPECT_FALSE(released);
    }
    EXPECT_TRUE(released) << "the memory goes with the last bitmap over it";

    Bitmap own(2, 2, pixelOf(5, 5, 5));
    // The address is noted before the move, as `own` no longer has the pixels afterwards.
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
                // The 407 pixels are enough for all 257 colours to occur. Number 256 becomes (0,
                // 1, 3), which stays apart from number 0 at (0, 0, 3) through the high byte in the
                // second channel.
                const int i = (y * full.width() + x) % colours;
                full.setPixel(x, y, pixelOf(std::uint8_t(i & 0xFF), std::uint8_t(i >> 8), 3));
            }
        Bitmap compact = full;
        compact.compact();
        EXPECT_EQ(compact.isCompact(), colours <= 256) << colours;

        // Copied in part, off the edges and onto a drawn surface, exactly like the full one.
        Bitmap fromFull(30, 20, pixelOf(200, 0, 0));
        Bitmap fromCompact = fromFull;
        // The area starts 3 columns left of the source and lands one row above the target, so both
        // ends need clipping.
        fromFull.copyFrom(full, {-3, 2, 25, 14}, {4, -1});
        fromCompact.copyFrom(compact, {-3, 2, 25, 14}, {4, -1});
        EXPECT_TRUE(std::equal(fromFull.data(), fromFull.data() + 30 * 20, fromCompact.data())) << colours;

        Bitmap copied = compact;
        EXPECT_EQ(copied.isCompact(), compact.isCompact()) << "a copy keeps the form";
        // pixel() has to come before the check of the form, since it is the read that brings the
        // full form back. The 257-colour bitmap was never compact and passes either way.
        for (const Bitmap* b : {&compact, &copied}) {
            EXPECT_EQ(b->pixel(36, 10), full.pixel(36, 10)) << colours;
            EXPECT_FALSE(b->isCompact()) << "a look at its pixels brings back the full form";
            EXPECT_TRUE(std::equal(full.data(), full.data() + 37 * 11, b->data())) << colours;
        }
        // Source and target overlap by a shift of one pixel each way, so copying in the wrong
        // order would read pixels already overwritten.
        compact.copyFrom(compact, {0, 0, 10, 10}, {1, 1}); // onto itself once full again
        full.copyFrom(full, {0, 0, 10, 10}, {1, 1});
        EXPECT_TRUE(std::equal(full.data(), full.data() + 37 * 11, compact.data())) << colours;
    }
}

namespace {

// Every pixel of the source its own colour, so a pick from the wrong place shows.
Bitmap numbered(int width, int height)
{
    // Column and row go into one byte each, so the colours are unique up to 256 by 256.
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.setPixel(x, y, pixelOf(std::uint8_t(x), std::uint8_t(y), 77));
    return b;
}

// The bitmap `picking` describes, pixel by pixel.
Bitmap picked(const Bitmap& source, const platform::Picking& picking, int width, Pixel fill)
{
    Bitmap b(width, int(picking.rows.size()));
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < width; ++x) {
            // rows gives the source row and rowTables the column table to use; a negative row or
            // column means fill. In the narrow case below, row 2 reads source row 5 through table
            // {8, -1, 0}: source pixel (8, 5), fill, then (0, 5).
            const std::int32_t r = picking.rows[std::size_t(y)];
            const std::int32_t c = picking.columnTables[picking.rowTables[std::size_t(y)]][std::size_t(x)];
            b.setPixel(x, y, r < 0 || c < 0 ? fill : source.pixel(c, r));
        }
    return b;
}

bool same(const Bitmap& a, const Bitmap& b)
{
    // Sizes are compared first, so std::equal never runs past the end of a smaller bitmap.
    return a.size() == b.size() && std::equal(a.data(), a.data() + std::size_t(a.width()) * std::size_t(a.height()), b.data());
}

}

TEST(BitmapMemory, APickedBitmapCopiesAndReadsAsTheFullOne)
{
    const auto source = std::make_shared<const Bitmap>(numbered(9, 6));
    const std::vector<std::int32_t> identity{0, 1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<std::int32_t> mirrored{8, 7, 6, 5, 4, 3, 2, 1, 0};
    const std::vector<std::int32_t> withFill{-1, -1, 1, 3, 3, 4, 8, -1, 0};
    struct Case {
        const char* name;
        platform::Picking picking;
        int width;
    };
    // Each picking lists the source rows, the table number for each row, then the tables; a table
    // has as many entries as the result is wide.
    const Case cases[] = {
        {"identity", {{0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0}, {identity}}, 9},
        {"rows moved, columns mirrored", {{5, 5, 0, 2, 1, 3}, {0, 0, 0, 0, 0, 0}, {mirrored}}, 9},
        {"fill rows", {{-1, 2, 3, -1, 4, -1}, {0, 0, 0, 0, 0, 0}, {identity}}, 9},
        {"fill columns, two tables", {{0, 1, 2, 3, 4, 5}, {1, 0, 1, 1, 0, 0}, {identity, withFill}}, 9},
        {"narrower than the source, fill everywhere", {{-1, 0, 5, -1}, {0, 0, 1, 1}, {{-1, 2, 4}, {8, -1, 0}}}, 3},
    };
    const Pixel fill = pixelOf(250, 1, 2);
    for (const Case& c : cases) {
        const Bitmap expected = picked(*source, c.picking, c.width, fill);
        Bitmap kept = expected;
        // `kept` already holds the expected pixels here, because keepAsPicking accepts a picking
        // only if it reproduces them.
        ASSERT_TRUE(kept.keepAsPicking(source, c.picking)) << c.name;
        EXPECT_TRUE(kept.isPicking()) << c.name;
        kept.compact();
        EXPECT_TRUE(kept.isPicking()) << c.name << ": already small, it stays as it is";

        // Copied in part, off the edges and onto a drawn surface, exactly like the full one.
        for (const platform::Rect area : {platform::Rect{0, 0, 9, 6}, platform::Rect{-3, 1, 7, 9}, platform::Rect{2, -2, 4, 5}}) {
            Bitmap fromFull(12, 8, pixelOf(3, 3, 3));
            Bitmap fromPicked = fromFull;
            // The target point (1, -1) cuts off the first copied row, and the areas themselves
            // reach over the source's edges.
            fromFull.copyFrom(expected, area, {1, -1});
            fromPicked.copyFrom(kept, area, {1, -1});
            EXPECT_TRUE(same(fromFull, fromPicked)) << c.name << " from " << area.left << ", " << area.top;
        }
        EXPECT_TRUE(kept.isPicking()) << c.name << ": copying from it keeps the form";

        Bitmap copied = kept;
        Bitmap moved = std::move(copied);
        EXPECT_TRUE(moved.isPicking()) << c.name << ": copies and moves keep the form";
        for (Bitmap* b : {&kept, &moved}) {
            // Row 3 exists in all the cases; it is the last row of the narrow one, which has just
            // four.
            EXPECT_EQ(b->pixel(c.width - 1, 3), expected.pixel(c.width - 1, 3)) << c.name;
            EXPECT_FALSE(b->isPicking()) << c.name << ": a look at its pixels brings back the full form";
            EXPECT_TRUE(same(*b, expected)) << c.name;
        }
    }
}

TEST(BitmapMemory, APickingThatDoesNotMatchEveryPixelIsRefused)
{
    const auto source = std::make_shared<const Bitmap>(numbered(4, 3));
    // Rows and columns are turned round and column 2 is fill, so pixel (0, 0) comes from source
    // pixel (3, 2).
    const platform::Picking mirrored{{2, 1, 0}, {0, 0, 0}, {{3, 2, -1, 0}}};
    const Bitmap good = picked(*source, mirrored, 4, pixelOf(9, 9, 9));
    struct Case {
        const char* name;
        platform::Point changed; // the one pixel that differs from the picking, if inside
        platform::Picking picking;
    };
    // The first two cases spoil a pixel under a valid picking. In the second, column 2 is fill,
    // and one row's fill becomes (1, 1, 1) while the others keep (9, 9, 9), though a picking has a
    // single fill. The rest leave the pixels alone and break the picking: row 3 of a source with
    // rows 0 to 2, column 4 of one with columns 0 to 3, or table 1 where only table 0 exists.
    const Case cases[] = {
        {"one pixel differs", {1, 2}, mirrored},
        {"the fill differs between rows", {2, 1}, mirrored},
        {"a table of the wrong width", {-1, -1}, {{2, 1, 0}, {0, 0, 0}, {{3, 2, -1}}}},
        {"a row outside the source", {-1, -1}, {{3, 1, 0}, {0, 0, 0}, {{3, 2, -1, 0}}}},
        {"a column outside the source", {-1, -1}, {{2, 1, 0}, {0, 0, 0}, {{4, 2, -1, 0}}}},
        {"a table that is not there", {-1, -1}, {{2, 1, 0}, {0, 1, 0}, {{3, 2, -1, 0}}}},
        {"too few rows", {-1, -1}, {{2, 1}, {0, 0}, {{3, 2, -1, 0}}}},
    };
    for (const Case& c : cases) {
        Bitmap b = good;
        if (c.changed.x >= 0)
            b.setPixel(c.changed.x, c.changed.y, pixelOf(1, 1, 1));
        // Taken before the attempt, to show that a refusal changes nothing.
        const Bitmap before = b;
        EXPECT_FALSE(b.keepAsPicking(source, c.picking)) << c.name;
        EXPECT_FALSE(b.isPicking()) << c.name;
        EXPECT_TRUE(same(b, before)) << c.name << ": the pixels stay as they were";
    }
    Bitmap b = good;
    EXPECT_FALSE(b.keepAsPicking(nullptr, mirrored)) << "no source";
    // A shared_ptr<Pixel> would release with plain delete, so memory from new[] needs the array
    // deleter.
    auto memory = std::shared_ptr<Pixel>(new Pixel[12], std::default_delete<Pixel[]>());
    Bitmap provided(4, 3, memory);
    // With the matching pixels copied in, the provided memory is the one reason left to refuse.
    provided.copyFrom(good, good.rect(), {0, 0});
    EXPECT_FALSE(provided.keepAsPicking(source, mirrored)) << "memory someone else reads stays";
}

TEST(BitmapMemory, APickedBitmapKeepsItsSourceAliveAndCopiesOntoIt)
{
    auto source = std::make_shared<Bitmap>(numbered(5, 4));
    const platform::Picking flipped{{3, 2, 1, 0}, {0, 0, 0, 0}, {{0, 1, 2, 3, 4}}};
    const Bitmap expected = picked(*source, flipped, 5, 0);
    Bitmap kept = expected;
    ASSERT_TRUE(kept.keepAsPicking(source, flipped));
    // The test gives up its own pointer, so the pixels compared next can come only from what
    // `kept` holds.
    source.reset();
    EXPECT_TRUE(same(kept, expected)) << "the source lives on in the bitmaps that pick from it";

    // Copied onto its own source, every row comes from the source as it was before the copy.
    auto drawnOn = std::make_shared<Bitmap>(numbered(5, 4));
    Bitmap onto = expected;
    ASSERT_TRUE(onto.keepAsPicking(drawnOn, flipped));
    // The picking turns the rows upside down. Copied row by row in place, row 0 would take old row
    // 3 first, and row 3 would then find its source, old row 0, already overwritten.
    drawnOn->copyFrom(onto, {0, 0, 5, 4}, {0, 0});
    EXPECT_TRUE(same(*drawnOn, expected));
}
