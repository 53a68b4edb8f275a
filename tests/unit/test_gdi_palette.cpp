/*
 * Checks reading a palette from its byte record and finding the entry closest to a colour.
 * record() builds the bytes with a count given apart from the entries, so a test can make the two
 * disagree. The lookup tests build a Palette directly and compare indices worked out by hand.
 */
#include "platform/drawing/Palette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::Palette;
using platform::PaletteEntry;
using platform::rgb;

std::vector<std::uint8_t> record(std::uint16_t count, const std::vector<PaletteEntry>& entries)
{
    // Four lead bytes, the count low byte first in the last two, then four bytes an entry.
    std::vector<std::uint8_t> bytes = {0x00, 0x03, std::uint8_t(count), std::uint8_t(count >> 8)};
    for (const PaletteEntry& e : entries)
        bytes.insert(bytes.end(), {e.red, e.green, e.blue, e.flags});
    return bytes;
}

TEST(Palette, FromRecordReadsEveryEntry)
{
    const auto palette = Palette::fromRecord(record(2, {{10, 20, 30, 4}, {200, 100, 0, 4}}));
    ASSERT_TRUE(palette);
    ASSERT_EQ(palette->size(), 2u);
    EXPECT_EQ(palette->entries()[1].red, 200);
    EXPECT_EQ(palette->entries()[1].flags, 4);
    EXPECT_EQ(palette->colorAt(0), rgb(10, 20, 30));
    EXPECT_EQ(palette->colorAt(1), rgb(200, 100, 0));
    EXPECT_EQ(palette->colorAt(2), rgb(0, 0, 0)) << "past the end";
}

TEST(Palette, FromRecordRefusesARecordShorterThanItsCount)
{
    // A count of 3 needs 4 + 12 = 16 bytes and only 12 are there. The next record stops inside the
    // count itself, while a count of 0 is a valid, empty palette.
    EXPECT_FALSE(Palette::fromRecord(record(3, {{1, 2, 3, 4}, {5, 6, 7, 8}})));
    EXPECT_FALSE(Palette::fromRecord(std::vector<std::uint8_t>{0x00, 0x03, 0x01}));
    const auto empty = Palette::fromRecord(record(0, {}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0u);
    // Bytes past the counted entries (the rest of a fixed-size buffer) are not entries.
    auto padded = record(1, {{9, 9, 9, 4}});
    padded.resize(2000, 0);
    EXPECT_EQ(Palette::fromRecord(padded)->size(), 1u);
}

TEST(Palette, NearestIndexTakesTheLeastSquaredDistanceAndTheFirstOnATie)
{
    const Palette palette({{0, 0, 0, 0}, {255, 255, 255, 0}, {192, 192, 192, 0}, {192, 192, 192, 0}, {100, 0, 0, 0},
        {0, 100, 0, 0}});
    struct Case {
        platform::ColorRef color;
        std::uint16_t index;
    };
    // For (60, 50, 0) the red entry is at 40² + 50² = 4100, and black and green are both at 6100.
    const Case cases[] = {
        {rgb(192, 192, 192), 2}, // exact, and first of two equal entries
        {rgb(250, 250, 250), 1},
        {rgb(10, 10, 10), 0},
        {rgb(50, 50, 0), 0},  // 5000 from black, from the red and from the green: the first wins
        {rgb(60, 50, 0), 4},  // nearer the red
        {rgb(50, 60, 0), 5},  // nearer the green
        {rgb(160, 160, 160), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(palette.nearestIndex(c.color), c.index) << std::hex << c.color;
}

TEST(Palette, NearestIndexOfAnEmptyPaletteIsZero)
{
    // Index 0 is returned although no entry has it, so the result alone does not show that an
    // entry was found.
    EXPECT_EQ(Palette().nearestIndex(rgb(192, 192, 192)), 0);
}

}
