#include "platform/drawing/BitmapInfoHeader.h"

#include "platform/system/LittleEndian.h"

namespace platform {

bool BitmapInfoHeader::isKnownSize(std::uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool BitmapInfoHeader::isKnownBitCount(std::uint16_t bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

BitmapHeaderReading BitmapInfoHeader::read(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        return {std::nullopt, Fault::Truncated};
    BitmapInfoHeader h;
    h.size = readU32(bytes, 0);
    if (!isKnownSize(h.size))
        return {std::nullopt, Fault::UnknownForm};
    if (bytes.size() < h.size)
        return {std::nullopt, Fault::Truncated};
    h.width = readI32(bytes, 4);
    h.height = readI32(bytes, 8);
    h.bitCount = readU16(bytes, 14);
    h.compression = readU32(bytes, 16);
    h.coloursUsed = readU32(bytes, 32);
    return {h, Fault::None};
}

std::uint32_t BitmapInfoHeader::colourTableEntries() const
{
    if (coloursUsed != 0)
        return coloursUsed;
    return bitCount <= 8 ? (1u << bitCount) : 0;
}

}
