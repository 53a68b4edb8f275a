/*
 * Builds info headers in memory and checks how BitmapInfoHeader::read accepts or refuses them, and
 * what it derives from the fields. The helper separates the size a header claims from the bytes
 * really there, so both kinds of fault can be made.
 */
#include "platform/drawing/BitmapInfoHeader.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

namespace {

using platform::BitmapInfoHeader;
using Fault = platform::BitmapInfoHeader::Fault;
using testsupport::Bytes;

Bytes headerBytes(const testsupport::InfoHeader& fields, std::size_t size)
{
    // The fields are written into at least 40 bytes and cut afterwards, so a 3-byte case never
    // writes past its buffer.
    Bytes bytes(std::max<std::size_t>(size, 40));
    testsupport::putInfoHeader(bytes, 0, fields);
    bytes.resize(size);
    return bytes;
}

TEST(BitmapInfoHeader, ReadsEachKnownFormAndRefusesTheRest)
{
    struct Case {
        std::uint32_t claimed;
        std::size_t available;
        Fault fault;
    };
    // 56 in 60 shows that extra bytes do no harm; 124 in 100 is a known form whose end is not
    // there.
    const Case cases[] = {
        {40, 40, Fault::None}, {52, 52, Fault::None}, {56, 60, Fault::None}, {108, 108, Fault::None},
        {124, 124, Fault::None},
        {12, 40, Fault::UnknownForm}, {64, 64, Fault::UnknownForm}, {41, 41, Fault::UnknownForm},
        {124, 100, Fault::Truncated}, {40, 39, Fault::Truncated}, {40, 3, Fault::Truncated},
    };
    for (const Case& c : cases) {
        const auto reading = BitmapInfoHeader::read(headerBytes({.headerSize = c.claimed}, c.available));
        EXPECT_EQ(reading.fault, c.fault) << c.claimed << " in " << c.available;
        EXPECT_EQ(reading.header.has_value(), c.fault == Fault::None) << c.claimed;
    }
}

TEST(BitmapInfoHeader, GivesTheFieldsAndWhatFollowsFromThem)
{
    // 16 entries of 4 bytes make the 64; 13 pixels take 52 bits, so 7 bytes, padded to 8.
    const auto reading = BitmapInfoHeader::read(
        headerBytes({.width = 13, .height = -7, .bitCount = 4, .compression = 2, .coloursUsed = 0}, 40));
    ASSERT_TRUE(reading.header);
    const BitmapInfoHeader& h = *reading.header;
    EXPECT_EQ(h.width, 13);
    EXPECT_EQ(h.height, -7);
    EXPECT_TRUE(h.topDown());
    EXPECT_EQ(h.compression, 2u);
    EXPECT_EQ(h.colourTableEntries(), 16u) << "all a 4-bit depth has";
    EXPECT_EQ(h.infoSize(), 40u + 64u);
    EXPECT_EQ(h.rowBytes(), 8u) << "13 pixels of 4 bits, padded to 4 bytes";

    // Zero colours used means a full table at 4 bits but no table at 24.
    const auto used = BitmapInfoHeader::read(headerBytes({.bitCount = 24, .coloursUsed = 5}, 40));
    EXPECT_EQ(used.header->colourTableEntries(), 5u) << "a table the header asks for";
    EXPECT_EQ(BitmapInfoHeader::read(headerBytes({.bitCount = 24}, 40)).header->colourTableEntries(), 0u);
}

}
