/*
 * Checks the layout rules of BMP files: row padding, the file header and the plain 40-byte info
 * header. Headers are written and read back through BmpFormat, and some fields are also read at
 * their byte offsets, so a mistake shared by writer and reader would still show.
 */
#include "platform/drawing/BmpFormat.h"
#include "platform/system/LittleEndian.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::BmpFormat;

TEST(BmpFormat, RowsArePaddedToFourBytes)
{
    struct Case {
        std::size_t width;
        unsigned bits;
        std::size_t stride;
    };
    // 290 pixels of 4 bits take 145 bytes, padded to 148. 21846 pixels of 24 bits take 65538,
    // padded to 65540, which no longer fits 16 bits.
    const Case cases[] = {
        {1, 1, 4}, {32, 1, 4}, {33, 1, 8}, {7, 4, 4}, {9, 4, 8}, {290, 4, 148}, {1, 8, 4}, {5, 8, 8},
        {3, 16, 8}, {1, 24, 4}, {5, 24, 16}, {21846, 24, 65540}, {3, 32, 12}, {0, 24, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BmpFormat::rowStride(c.width, c.bits), c.stride) << c.width << " pixels of " << c.bits << " bits";
}

TEST(BmpFormat, FileHeaderReadsBackWhatWasWritten)
{
    const auto header = BmpFormat::fileHeader(70000, 118);
    EXPECT_TRUE(BmpFormat::hasSignature(header));
    EXPECT_EQ(BmpFormat::pixelOffset(header), 118u);
    EXPECT_EQ(platform::readU32(header, 2), 70000u) << "the file's size";

    // Swapped letters, a single byte and no bytes at all: the length must be checked before the
    // letters.
    const std::uint8_t notOne[] = {'M', 'B'};
    const std::uint8_t cut[] = {'B'};
    EXPECT_FALSE(BmpFormat::hasSignature(notOne));
    EXPECT_FALSE(BmpFormat::hasSignature(cut));
    EXPECT_FALSE(BmpFormat::hasSignature({}));
}

TEST(BmpFormat, PlainInfoHeaderReadsBackWhatWasWritten)
{
    platform::BitmapInfoHeader written;
    written.size = BmpFormat::PlainInfoHeaderSize;
    written.width = 13;
    written.height = -7;
    written.bitCount = 4;
    written.coloursUsed = 9;
    // The filler makes a field that was not written show up, such as the compression expected to
    // be 0.
    std::vector<std::uint8_t> bytes(BmpFormat::PlainInfoHeaderSize, 0xEE);
    BmpFormat::writePlainInfoHeader(bytes, written);

    const auto reading = BmpFormat::readInfoHeader(bytes);
    ASSERT_TRUE(reading.header);
    EXPECT_EQ(reading.header->size, 40u);
    EXPECT_EQ(reading.header->width, 13);
    EXPECT_EQ(reading.header->height, -7);
    EXPECT_EQ(reading.header->bitCount, 4);
    EXPECT_EQ(reading.header->compression, 0u);
    EXPECT_EQ(reading.header->coloursUsed, 9u);
    EXPECT_EQ(platform::readU16(bytes, 12), 1u) << "one plane";
    // The height of -7 counts as 7 rows of 8 bytes.
    EXPECT_EQ(platform::readU32(bytes, 20), 8u * 7u) << "the rows' size";
}

}
