#include "image/ImageLoader.h"

#include "platform/drawing/BitmapInfoHeader.h"
#include "platform/system/LittleEndian.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <variant>
#include <vector>

namespace vantrel {

namespace {

using platform::BmpFormat;
constexpr std::size_t FileHeaderSize = BmpFormat::FileHeaderSize;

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

// The header when the file's header and info header are ones the loader can show.
std::variant<platform::BitmapInfoHeader, ImageProblem> checkHeader(
    std::span<const std::uint8_t, FileHeaderSize> fileHeader, std::span<const std::uint8_t> block)
{
    using Fault = platform::BitmapInfoHeader::Fault;
    const auto reading = platform::BitmapInfoHeader::read(block);
    if (reading.fault == Fault::UnknownForm)
        return ImageProblem::UnsupportedHeader;
    if (!reading.header)
        return ImageProblem::TruncatedHeader;
    const platform::BitmapInfoHeader& h = *reading.header;
    const std::int64_t height = h.height;
    if (h.width <= 0 || h.width > ImageLoader::MaxDimension || height == 0 || std::abs(height) > ImageLoader::MaxDimension)
        return ImageProblem::BadDimensions;
    if (!platform::BitmapInfoHeader::isKnownBitCount(h.bitCount))
        return ImageProblem::UnsupportedBitCount;
    if (h.compression > 3)
        return ImageProblem::UnsupportedCompression;
    if (!compressionFits(h.compression, h.bitCount))
        return ImageProblem::CompressionMismatch;
    if (h.topDown() && (h.compression == 1 || h.compression == 2))
        return ImageProblem::TopDownCompressed;
    if (h.coloursUsed > PaletteBuffer::MaxEntries)
        return ImageProblem::TooManyColours;
    if (block.size() < h.infoSize())
        return ImageProblem::TruncatedHeader;
    // The rows are taken from right after the colour table; a file that puts them elsewhere
    // would be shown with its colour table or gap read as pixels.
    if (BmpFormat::pixelOffset(fileHeader) != FileHeaderSize + h.infoSize())
        return ImageProblem::PixelsNotAfterColourTable;
    return h;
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

std::uint64_t ImageLoader::pictureExtent(std::span<const std::uint8_t> head, std::uint64_t available)
{
    // Enough for the loader to find a header it refuses: the largest header and colour table.
    constexpr std::uint64_t Refusable = FileHeaderSize + BmpFormat::LargestInfoHeaderSize + 4 * PaletteBuffer::MaxEntries;
    const std::uint64_t limit = std::min(available, MaxPictureBytes);
    if (head.size() < FileHeaderSize || !BmpFormat::hasSignature(head))
        return std::min(limit, Refusable);
    const auto reading = platform::BitmapInfoHeader::read(head.subspan(FileHeaderSize));
    if (!reading.header)
        return std::min(limit, Refusable);
    const platform::BitmapInfoHeader& h = *reading.header;
    const std::int64_t height = h.height;
    if (h.width <= 0 || h.width > MaxDimension || height == 0 || std::abs(height) > MaxDimension
        || !platform::BitmapInfoHeader::isKnownBitCount(h.bitCount) || !compressionFits(h.compression, h.bitCount)
        || h.coloursUsed > PaletteBuffer::MaxEntries)
        return std::min(limit, Refusable);

    const std::uint64_t rows = std::uint64_t(std::abs(height));
    const std::uint64_t pixelStart = std::max<std::uint64_t>(FileHeaderSize + h.infoSize(), BmpFormat::pixelOffset(head));
    // A run of RLE data takes at least one pixel in two bytes, each row ends with two bytes, and
    // the bitmap with two more.
    const std::uint64_t pixelBytes = h.compression == 1 || h.compression == 2
        ? rows * (2 * std::uint64_t(h.width) + 2) + 2
        : rows * h.rowBytes();
    return std::min(limit, pixelStart + pixelBytes);
}

LoadOutcome ImageLoader::LoadImage(const std::string& path, std::uint64_t start, PaletteBuffer& palette)
{
    // Never waits on a pipe, never reads a device that has no end.
    auto file = platform::File::openRegular(path);
    if (!file) {
        const int code = file.error().code;
        return {std::nullopt, code == EISDIR || code == EINVAL ? ImageProblem::NotARegularFile : ImageProblem::CannotOpen};
    }
    const auto size = file->size();
    if (!size)
        return {std::nullopt, ImageProblem::CannotOpen};
    const std::uint64_t length = *size;
    if (length < start + FileHeaderSize || !file->seek(std::int64_t(start)))
        return {std::nullopt, ImageProblem::TooShort};
    const std::uint64_t available = length - start;
    std::array<std::uint8_t, ExtentHeadSize> head{};
    // A read the system refuses reads nothing, as a file too short to hold a header.
    const std::size_t headRead = file->read(head.data(), std::size_t(std::min<std::uint64_t>(head.size(), available))).valueOr(0);
    if (headRead < FileHeaderSize)
        return {std::nullopt, ImageProblem::TooShort};
    FileHeader header{};
    std::copy_n(head.begin(), FileHeaderSize, header.begin());
    if (!BmpFormat::hasSignature(header))
        return {std::nullopt, ImageProblem::NotABitmap};
    // The picture's own extent, not the rest of the file: a saver file may have anything after it.
    const std::uint64_t extent = pictureExtent(std::span(head).first(headRead), available);
    const std::size_t count = std::size_t(extent - FileHeaderSize);
    auto block = platform::MemoryBlock::allocate(count);
    if (!block)
        return {std::nullopt, ImageProblem::OutOfMemory};
    if (!file->seek(std::int64_t(start + FileHeaderSize)))
        return {std::nullopt, ImageProblem::TooShort};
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
    if (!BmpFormat::hasSignature(header))
        return {std::nullopt, ImageProblem::NotABitmap};
    const std::uint64_t extent = pictureExtent(file.first(std::min(file.size(), ExtentHeadSize)), file.size());
    auto block = platform::MemoryBlock::allocate(std::size_t(extent - FileHeaderSize));
    if (!block)
        return {std::nullopt, ImageProblem::OutOfMemory};
    std::copy(file.begin() + FileHeaderSize, file.begin() + std::ptrdiff_t(extent), block->data());
    return prepare(header, std::move(*block), palette);
}

bool ImageLoader::ReadInChunks(platform::File& file, platform::MemoryBlock& block, std::size_t count)
{
    count = std::min(count, block.size());
    std::size_t done = 0;
    while (done < count) {
        const std::size_t piece = std::min(count - done, ChunkSize);
        // A piece that cannot be read stays zero, as the rest of a file cut short does.
        (void)file.read(block.data() + done, piece);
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
    const auto checked = checkHeader(fileHeader, block.bytes());
    if (const auto* problem = std::get_if<ImageProblem>(&checked))
        return {std::nullopt, *problem};
    platform::BitmapInfoHeader header = std::get<platform::BitmapInfoHeader>(checked);

    const bool uncompressed = header.compression == 0 || header.compression == 3;
    const std::size_t rows = std::size_t(std::abs(std::int64_t(header.height)));
    const std::size_t stride = header.rowBytes();
    const std::size_t headerSize = header.infoSize();
    const std::size_t rowsEnd = headerSize + stride * rows;
    const std::int32_t width = header.width;

    if (uncompressed && std::int64_t(width) * std::int64_t(rows) <= SourceImage::MaxPixels) {
        auto padded = padRows(std::move(block), rowsEnd);
        if (!padded)
            return {std::nullopt, ImageProblem::OutOfMemory};
        block = std::move(*padded);
    }
    if (header.topDown()) {
        // Top down: stored here bottom row first with a positive height, as the rest expects.
        // An image too large to be shown and cut short is never drawn, so its rows may stay.
        if (rowsEnd <= block.size())
            flipRows(block.data() + headerSize, stride, rows);
        platform::writeU32(block.bytes(), 8, std::uint32_t(rows));
        header.height = std::int32_t(rows);
    }

    LoadOutcome outcome{SourceImage(std::move(block), header), ImageProblem::None};
    BuildImagePalette(*outcome.image, palette);
    return outcome;
}

}
