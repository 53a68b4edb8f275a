#include "image/ImageLoader.h"

#include "platform/system/LittleEndian.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vantrel {

namespace {

bool isKnownHeaderSize(std::uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool isKnownBitCount(std::uint16_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool compressionFits(std::uint32_t compression, std::uint16_t bits)
{
    switch (compression) {
    case 0: return true;
    case 1: return bits == 8;                 // RLE8
    case 2: return bits == 4;                 // RLE4
    case 3: return bits == 16 || bits == 32;  // bit fields
    default: return false;
    }
}

std::uint32_t coloursInTable(std::uint32_t coloursUsed, std::uint16_t bits)
{
    if (coloursUsed != 0)
        return coloursUsed;
    return bits <= 8 ? (1u << bits) : 0;
}

// Bytes in one stored row of the real pixel format.
std::size_t storedRowBytes(std::int32_t width, std::uint16_t bits)
{
    return (std::size_t(width) * bits + 31) / 32 * 4;
}

ImageProblem checkHeader(const std::array<std::uint8_t, ImageLoader::FileHeaderSize>& fileHeader,
    std::span<const std::uint8_t> block)
{
    if (block.size() < 4)
        return ImageProblem::TruncatedHeader;
    const std::uint32_t infoSize = platform::readU32(block, 0);
    if (!isKnownHeaderSize(infoSize))
        return ImageProblem::UnsupportedHeader;
    if (block.size() < infoSize)
        return ImageProblem::TruncatedHeader;
    const std::int32_t width = platform::readI32(block, 4);
    const std::int64_t height = platform::readI32(block, 8);
    if (width <= 0 || width > ImageLoader::MaxDimension || height == 0 || std::abs(height) > ImageLoader::MaxDimension)
        return ImageProblem::BadDimensions;
    const std::uint16_t bits = platform::readU16(block, 14);
    if (!isKnownBitCount(bits))
        return ImageProblem::UnsupportedBitCount;
    const std::uint32_t compression = platform::readU32(block, 16);
    if (compression > 3)
        return ImageProblem::UnsupportedCompression;
    if (!compressionFits(compression, bits))
        return ImageProblem::CompressionMismatch;
    if (height < 0 && (compression == 1 || compression == 2))
        return ImageProblem::TopDownCompressed;
    const std::uint32_t coloursUsed = platform::readU32(block, 32);
    if (coloursUsed > PaletteBuffer::MaxEntries)
        return ImageProblem::TooManyColours;
    const std::size_t headerSize = infoSize + 4 * std::size_t(coloursInTable(coloursUsed, bits));
    if (block.size() < headerSize)
        return ImageProblem::TruncatedHeader;
    // The rows are taken from right after the colour table; a file that puts them elsewhere
    // would be shown with its colour table or gap read as pixels.
    if (platform::readU32(fileHeader, 10) != ImageLoader::FileHeaderSize + headerSize)
        return ImageProblem::PixelsNotAfterColourTable;
    return ImageProblem::None;
}

// The effects read and write whole rows: a file cut short inside its rows gets the missing
// rows as zeros, as a short read leaves them. Only images small enough to be prepared need it.
std::optional<platform::MemoryBlock> padRows(platform::MemoryBlock block, std::size_t rowsEnd)
{
    if (rowsEnd <= block.size())
        return block;
    auto bigger = platform::MemoryBlock::allocate(rowsEnd);
    if (bigger)
        std::memcpy(bigger->data(), block.data(), block.size());
    return bigger;
}

void flipRows(std::uint8_t* rows, std::size_t stride, std::size_t count)
{
    std::vector<std::uint8_t> spare(stride);
    for (std::size_t top = 0, bottom = count - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = rows + top * stride;
        std::uint8_t* b = rows + bottom * stride;
        std::memcpy(spare.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, spare.data(), stride);
    }
}

}

LoadOutcome ImageLoader::LoadImage(const std::string& path, std::uint64_t start, PaletteBuffer& palette)
{
    auto file = platform::File::open(path, platform::File::Mode::Read);
    if (!file)
        return {std::nullopt, ImageProblem::CannotOpen};
    const std::int64_t length = file->size();
    if (length < 0)
        return {std::nullopt, ImageProblem::CannotOpen};
    if (std::uint64_t(length) < start + FileHeaderSize || !file->seek(std::int64_t(start)))
        return {std::nullopt, ImageProblem::TooShort};
    FileHeader header{};
    if (file->read(header.data(), header.size()) < header.size())
        return {std::nullopt, ImageProblem::TooShort};
    if (header[0] != 'B' || header[1] != 'M')
        return {std::nullopt, ImageProblem::NotABitmap};
    const std::size_t count = std::size_t(std::uint64_t(length) - start - FileHeaderSize);
    auto block = platform::MemoryBlock::allocate(count);
    if (!block)
        return {std::nullopt, ImageProblem::OutOfMemory};
    ReadInChunks(*file, *block, count);
    file->close();
    return prepare(header, std::move(*block), palette);
}

LoadOutcome ImageLoader::fromFileBytes(std::span<const std::uint8_t> file, PaletteBuffer& palette)
{
    if (file.size() < FileHeaderSize)
        return {std::nullopt, ImageProblem::TooShort};
    FileHeader header{};
    std::copy_n(file.begin(), FileHeaderSize, header.begin());
    if (header[0] != 'B' || header[1] != 'M')
        return {std::nullopt, ImageProblem::NotABitmap};
    auto block = platform::MemoryBlock::allocate(file.size() - FileHeaderSize);
    if (!block)
        return {std::nullopt, ImageProblem::OutOfMemory};
    std::copy(file.begin() + FileHeaderSize, file.end(), block->data());
    return prepare(header, std::move(*block), palette);
}

bool ImageLoader::ReadInChunks(platform::File& file, platform::MemoryBlock& block, std::size_t count)
{
    count = std::min(count, block.size());
    std::size_t done = 0;
    while (done < count) {
        const std::size_t piece = std::min(count - done, ChunkSize);
        file.read(block.data() + done, piece);
        done += piece;
    }
    return true;
}

void ImageLoader::BuildImagePalette(const SourceImage& image, PaletteBuffer& palette)
{
    palette.fill(image.colourTable(), image.colourCount());
}

LoadOutcome ImageLoader::prepare(const FileHeader& fileHeader, platform::MemoryBlock block, PaletteBuffer& palette)
{
    if (const auto problem = checkHeader(fileHeader, block.bytes()); problem != ImageProblem::None)
        return {std::nullopt, problem};

    const auto bytes = block.bytes();
    const std::int32_t width = platform::readI32(bytes, 4);
    const std::int32_t height = platform::readI32(bytes, 8);
    const std::uint16_t bits = platform::readU16(bytes, 14);
    const bool uncompressed = platform::readU32(bytes, 16) == 0 || platform::readU32(bytes, 16) == 3;
    const std::size_t rows = std::size_t(std::abs(height));
    const std::size_t stride = storedRowBytes(width, bits);
    const std::size_t headerSize = platform::readU32(bytes, 0) + 4 * std::size_t(coloursInTable(platform::readU32(bytes, 32), bits));
    const std::size_t rowsEnd = headerSize + stride * rows;

    if (uncompressed && std::int64_t(width) * std::int64_t(rows) <= SourceImage::MaxPixels) {
        auto padded = padRows(std::move(block), rowsEnd);
        if (!padded)
            return {std::nullopt, ImageProblem::OutOfMemory};
        block = std::move(*padded);
    }
    if (height < 0) {
        // Top down: stored here bottom row first with a positive height, as the rest expects.
        // An image too large to be shown and cut short is never drawn, so its rows may stay.
        if (rowsEnd <= block.size())
            flipRows(block.data() + headerSize, stride, rows);
        platform::writeU32(block.bytes(), 8, std::uint32_t(rows));
    }

    LoadOutcome outcome{SourceImage(std::move(block)), ImageProblem::None};
    BuildImagePalette(*outcome.image, palette);
    return outcome;
}

}
