/*
 * Converts between the stored bytes of a bitmap file's headers and BitmapInfoHeader, through one
 * set of field offsets that reading and writing share. Reading reports a fault for a short or
 * unknown header instead of throwing. Writing and pixelOffset check no lengths themselves, so
 * their callers must bring spans that are long enough.
 */
#include "platform/drawing/BmpFormat.h"

#include "platform/system/LittleEndian.h"

#include <cstdlib>

namespace platform {

namespace {

// Field offsets: of the file header, and of the info header from its own start.
constexpr std::size_t FileSizeField = 2;
constexpr std::size_t PixelOffsetField = 10;
constexpr std::size_t WidthField = 4;
constexpr std::size_t HeightField = 8;
constexpr std::size_t PlanesField = 12;
constexpr std::size_t BitCountField = 14;
constexpr std::size_t CompressionField = 16;
constexpr std::size_t ImageSizeField = 20;
constexpr std::size_t ColoursUsedField = 32;

}

bool BmpFormat::hasSignature(std::span<const std::uint8_t> file)
{
    return file.size() >= 2 && file[0] == 'B' && file[1] == 'M';
}

std::uint32_t BmpFormat::pixelOffset(std::span<const std::uint8_t> fileHeader)
{
    return readU32(fileHeader, PixelOffsetField);
}

std::array<std::uint8_t, BmpFormat::FileHeaderSize> BmpFormat::fileHeader(std::uint32_t fileSize, std::uint32_t pixelOffset)
{
    // Starts zeroed, so the bytes between the file size and the pixel offset stay 0.
    std::array<std::uint8_t, FileHeaderSize> header{};
    header[0] = 'B';
    header[1] = 'M';
    writeU32(header, FileSizeField, fileSize);
    writeU32(header, PixelOffsetField, pixelOffset);
    return header;
}

BitmapHeaderReading BmpFormat::readInfoHeader(std::span<const std::uint8_t> bytes)
{
    using Fault = BitmapInfoHeader::Fault;
    if (bytes.size() < 4)
        return {std::nullopt, Fault::Truncated};
    BitmapInfoHeader h;
    h.size = readU32(bytes, 0);
    if (!BitmapInfoHeader::isKnownSize(h.size))
        return {std::nullopt, Fault::UnknownForm};
    if (bytes.size() < h.size)
        return {std::nullopt, Fault::Truncated};
    // The smallest known size is 40 and `bytes` holds all of it, so every field read here, the
    // last ending at byte 36, lies inside.
    h.width = readI32(bytes, WidthField);
    h.height = readI32(bytes, HeightField);
    h.bitCount = readU16(bytes, BitCountField);
    h.compression = readU32(bytes, CompressionField);
    h.coloursUsed = readU32(bytes, ColoursUsedField);
    return {h, Fault::None};
}

// Needs at least 36 bytes in `out`; bytes 24 to 31 and those from 36 on are not written and keep
// what they held.
void BmpFormat::writePlainInfoHeader(std::span<std::uint8_t> out, const BitmapInfoHeader& header)
{
    // Widened before std::abs, because the lowest 32-bit height has no positive 32-bit
    // counterpart.
    const std::size_t rows = std::size_t(std::abs(std::int64_t(header.height)));
    writeU32(out, 0, PlainInfoHeaderSize);
    writeU32(out, WidthField, std::uint32_t(header.width));
    writeU32(out, HeightField, std::uint32_t(header.height));
    writeU16(out, PlanesField, 1);
    writeU16(out, BitCountField, header.bitCount);
    writeU32(out, CompressionField, header.compression);
    // For 3 pixels of 24 bits, a row is 72 bits, padded to 12 bytes; a height of -2 gives 24.
    writeU32(out, ImageSizeField, std::uint32_t(header.rowBytes() * rows));
    writeU32(out, ColoursUsedField, header.coloursUsed);
}

}
