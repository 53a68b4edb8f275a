/*
 * Decides which header sizes and bit depths are known, and leaves byte reading and row arithmetic
 * to BmpFormat, whose reader calls back isKnownSize.
 */
#include "platform/drawing/BitmapInfoHeader.h"

#include "platform/drawing/BmpFormat.h"

namespace platform {

bool BitmapInfoHeader::isKnownSize(std::uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool BitmapInfoHeader::isKnownBitCount(std::uint16_t bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

BitmapHeaderReading BitmapInfoHeader::read(std::span<const std::uint8_t> bytes) { return BmpFormat::readInfoHeader(bytes); }

// A negative width counts as 0, since converted to std::size_t it would become huge.
std::size_t BitmapInfoHeader::rowBytes() const { return BmpFormat::rowStride(std::size_t(width < 0 ? 0 : width), bitCount); }

std::uint32_t BitmapInfoHeader::colourTableEntries() const
{
    if (coloursUsed != 0)
        return coloursUsed;
    // 4 bits give 16 entries, 24 bits none.
    return bitCount <= 8 ? (1u << bitCount) : 0;
}

}
