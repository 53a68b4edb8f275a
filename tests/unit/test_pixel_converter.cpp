/*
 * Checks how PixelConverter turns pixels into the values and row bytes an X visual expects. A
 * PixelLayout describes the visual, either by colour masks or by a list of numbered cells;
 * supports tells whether the converter can serve it, valueOf converts one pixel, and rowBytes
 * gives the size of the buffer that convertRow fills. The layouts are made by hand, so visuals of
 * many kinds are covered without a display.
 */
#include "platform/x11/PixelConverter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace platform;

namespace {

// Depths up to 16 are stored in 16 bits and deeper ones in 32, so depth 15 leaves one bit unused
// and depth 24 leaves eight.
PixelLayout trueColour(int depth, std::uint32_t red, std::uint32_t green, std::uint32_t blue, bool msbFirst = false)
{
    PixelLayout layout;
    layout.depth = depth;
    layout.bitsPerPixel = depth > 16 ? 32 : 16;
    layout.redMask = red;
    layout.greenMask = green;
    layout.blueMask = blue;
    layout.mostSignificantFirst = msbFirst;
    return layout;
}

// A cell is its number followed by red, green and blue. The number is what ends up in the image,
// whatever the cell's place in the list.
PixelLayout indexed(std::vector<ColourCell> cells)
{
    PixelLayout layout;
    layout.depth = 8;
    layout.bitsPerPixel = 8;
    layout.indexed = true;
    layout.cells = std::move(cells);
    return layout;
}

}

TEST(PixelConverter, TrueColourRoundsEachChannelToItsNearestLevel)
{
    struct Case {
        const char* name;
        PixelLayout layout;
        Pixel pixel;
        std::uint32_t value;
    };
    const PixelLayout rgb565 = trueColour(16, 0xF800, 0x07E0, 0x001F);
    const PixelLayout rgb555 = trueColour(15, 0x7C00, 0x03E0, 0x001F);
    const PixelLayout bgr888 = trueColour(24, 0x0000FF, 0x00FF00, 0xFF0000);
    // A channel with n levels above zero becomes level * n / 255, rounded to the nearest. For 565
    // light grey, 192 * 31 / 255 is 23.3 and gives 23, while green's 192 * 63 / 255 is 47.4 and
    // gives 47. In the rounding case 5 gives 0.61 and becomes 1, but blue's 4 gives 0.49 and
    // becomes 0.
    const Case cases[] = {
        {"565 white", rgb565, pixelOf(255, 255, 255), 0xFFFF},
        {"565 black", rgb565, pixelOf(0, 0, 0), 0x0000},
        {"565 red", rgb565, pixelOf(255, 0, 0), 0xF800},
        {"565 light grey", rgb565, pixelOf(192, 192, 192), (23u << 11) | (47u << 5) | 23u},
        {"565 rounds up past half a step", rgb565, pixelOf(5, 3, 4), (1u << 11) | (1u << 5) | 0u},
        {"555 green", rgb555, pixelOf(0, 255, 0), 0x03E0},
        {"555 dark green", rgb555, pixelOf(0, 96, 0), 12u << 5},
        {"bgr 24 bits", bgr888, pixelOf(1, 2, 3), 0x030201},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PixelConverter::supports(c.layout)) << c.name;
        EXPECT_EQ(PixelConverter(c.layout).valueOf(c.pixel), c.value) << c.name;
    }
}

TEST(PixelConverter, EveryLevelLandsWithinHalfAStepOfItself)
{
    const PixelConverter convert(trueColour(16, 0xF800, 0x07E0, 0x001F));
    for (int level = 0; level < 256; ++level) {
        // Blue is 0, so the value holds red and green alone. Five bits step by about 8.2, which
        // allows an error of 4.1; six bits step by about 4.05, which allows 2.02. The 1e-9 only
        // absorbs floating-point error.
        const std::uint32_t value = convert.valueOf(pixelOf(std::uint8_t(level), std::uint8_t(level), 0));
        const double red = double(value >> 11) * 255.0 / 31.0, green = double((value >> 5) & 63) * 255.0 / 63.0;
        EXPECT_LE(std::abs(red - level), 255.0 / 31.0 / 2 + 1e-9) << level;
        EXPECT_LE(std::abs(green - level), 255.0 / 63.0 / 2 + 1e-9) << level;
    }
}

TEST(PixelConverter, RowsFollowTheServersByteOrderAndPadding)
{
    const Pixel row[] = {pixelOf(255, 0, 0), pixelOf(0, 0, 255), pixelOf(255, 255, 255)};
    struct Case {
        const char* name;
        PixelLayout layout;
        std::vector<std::uint8_t> bytes;
    };
    PixelLayout bytePadded = indexed({{7, 255, 0, 0}, {9, 0, 0, 255}, {3, 255, 255, 255}});
    bytePadded.scanlinePad = 8;
    // Three pixels of 16 bits fill 6 bytes and are padded to 8; three of 8 bits are padded to 4,
    // unless scanlinePad is 8. Byte order swaps the bytes within a pixel, never the pixels: red
    // 0xF800 is 00 F8 or F8 00.
    const Case cases[] = {
        {"16 bits, least significant first", trueColour(16, 0xF800, 0x07E0, 0x001F),
            {0x00, 0xF8, 0x1F, 0x00, 0xFF, 0xFF, 0, 0}},
        {"16 bits, most significant first", trueColour(16, 0xF800, 0x07E0, 0x001F, true),
            {0xF8, 0x00, 0x00, 0x1F, 0xFF, 0xFF, 0, 0}},
        {"8 bits, rows of whole words", indexed({{7, 255, 0, 0}, {9, 0, 0, 255}, {3, 255, 255, 255}}), {7, 9, 3, 0}},
        {"8 bits, rows of whole bytes", bytePadded, {7, 9, 3}},
        {"32 bits, most significant first", trueColour(24, 0xFF0000, 0x00FF00, 0x0000FF, true),
            {0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        const PixelConverter convert(c.layout);
        ASSERT_EQ(convert.rowBytes(3), c.bytes.size()) << c.name;
        // Filled with 0xAA so that padding bytes convertRow fails to clear show up as a
        // difference.
        std::vector<std::uint8_t> out(c.bytes.size(), 0xAA);
        convert.convertRow(row, 3, out.data());
        EXPECT_EQ(out, c.bytes) << c.name;
    }
}

TEST(PixelConverter, AnIndexedVisualShowsTheNearestCellAndEachCellsOwnColourExactly)
{
    // A grey ramp and a few colours, on cells numbered apart from their order.
    const PixelConverter convert(indexed({{40, 0, 0, 0}, {41, 128, 128, 128}, {42, 192, 192, 192}, {43, 255, 255, 255},
        {50, 255, 0, 0}, {51, 0, 96, 0}, {52, 0, 0, 255}, {53, 196, 196, 196}}));
    struct Case {
        Pixel pixel;
        std::uint32_t cell;
    };
    // Nearness counts all three channels. The bluish grey (150, 150, 170) differs from cell 41 by
    // 22, 22 and 42, squares adding up to 2732, and from cell 42 by 42, 42 and 22, adding up to
    // 4012.
    const Case cases[] = {
        {pixelOf(192, 192, 192), 42}, // exact, though 196 shares its bin
        {pixelOf(196, 196, 196), 53},
        {pixelOf(0, 96, 0), 51},
        {pixelOf(250, 10, 10), 50},
        {pixelOf(0, 0, 200), 52},
        {pixelOf(120, 130, 125), 41},
        {pixelOf(0, 120, 0), 51},
        {pixelOf(240, 240, 240), 43},
        {pixelOf(150, 150, 170), 41}, // a bluish grey stays grey, not blue
    };
    for (const Case& c : cases)
        EXPECT_EQ(convert.valueOf(c.pixel), c.cell) << std::hex << c.pixel;
}

TEST(PixelConverter, RefusesLayoutsItCannotWrite)
{
    PixelLayout packed24 = trueColour(24, 0xFF0000, 0x00FF00, 0x0000FF);
    packed24.bitsPerPixel = 24;
    PixelLayout nibbles = indexed({{0, 0, 0, 0}});
    nibbles.depth = 4;
    nibbles.bitsPerPixel = 4;
    PixelLayout noMasks = trueColour(16, 0, 0, 0);
    const PixelLayout noCells = indexed({});
    // Each layout has one reason to be refused, and their bits per pixel all differ, so the number
    // printed on a failure names the culprit.
    for (const PixelLayout& layout : {packed24, nibbles, noMasks, noCells})
        EXPECT_FALSE(PixelConverter::supports(layout)) << layout.bitsPerPixel;
    EXPECT_TRUE(PixelConverter::supports(indexed({{0, 0, 0, 0}})));
}
