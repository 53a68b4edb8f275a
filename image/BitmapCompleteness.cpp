/*
 * Works out which pixel rows a bitmap file lacks and puts that into words. missingPartOf reads the
 * start of the file and, for run-length data, reads again as far as the loader's extent;
 * missingPart then judges the bytes. Uncompressed rows are settled by arithmetic on the file's
 * size, compressed ones by walking the codes in rowsReached. An empty string stands both for a
 * complete bitmap and for one that cannot be judged, so it does not prove the file readable.
 */
#include "image/BitmapCompleteness.h"

#include "image/ImageLoader.h"
#include "image/ImageProblem.h"
#include "platform/drawing/BitmapInfoHeader.h"
#include "platform/drawing/BmpFormat.h"
#include "platform/system/File.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vantrel {

namespace {

std::string cutShort(const std::string& detail) { return std::string(describe(ImageProblem::PixelsCutShort)) + " (" + detail + ")"; }

// The rows, in storage order, that run-length data fills before it ends; `height` when it
// reaches its end-of-bitmap mark or fills every row. A row whose runs reach its end counts,
// though its end-of-line mark be missing: no pixel of it is.
std::int64_t rowsReached(std::span<const std::uint8_t> data, bool fourBit, std::int64_t width, std::int64_t height)
{
    // x is the column after the last pixel placed, y the row in storage order, p the next byte to
    // read. p never passes data.size(), so the unsigned differences below cannot wrap. With width
    // 4 and height 3, the bytes 4, 7, 0, 0, 4, 7 fill a row, end it and fill another: 2 rows
    // reached.
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::size_t p = 0;
    auto reached = [&] { return y + (x >= width ? 1 : 0); };
    while (y < height) {
        if (data.size() - p < 2)
            return reached();
        const std::uint8_t count = data[p];
        const std::uint8_t value = data[p + 1];
        p += 2;
        if (count > 0) {
            x += count;
            continue;
        }
        switch (value) {
        case 0:
            x = 0;
            ++y;
            break;
        case 1: return height;
        case 2:
            if (data.size() - p < 2)
                return reached();
            // A jump starts from the current column, and the rows it passes over count as reached.
            x += data[p];
            y += data[p + 1];
            p += 2;
            break;
        default: {
            // Literal pixels are padded to an even number of bytes: 5 of them take 3 bytes at 4
            // bits or 5 at 8 bits, plus one of padding either way.
            const std::size_t bytes = fourBit ? std::size_t(value + 1) / 2 : std::size_t(value);
            if (data.size() - p < bytes)
                return reached();
            x += value;
            p = std::min(data.size(), p + bytes + (bytes & 1));
            break;
        }
        }
    }
    return height;
}

}

std::string BitmapCompleteness::missingPart(std::span<const std::uint8_t> file, std::uint64_t fileSize)
{
    constexpr std::size_t FileHeaderSize = platform::BmpFormat::FileHeaderSize;
    if (file.size() < FileHeaderSize)
        return {};
    const auto reading = platform::BitmapInfoHeader::read(file.subspan(FileHeaderSize));
    if (!reading.header)
        return {};
    const platform::BitmapInfoHeader& h = *reading.header;
    const std::int64_t height = std::abs(std::int64_t(h.height));
    const std::uint64_t start = FileHeaderSize + h.infoSize();
    if (h.width <= 0 || height == 0 || !platform::BitmapInfoHeader::isKnownBitCount(h.bitCount) || h.compression > 3)
        return {};

    const std::string rowsWord = " of its " + std::to_string(height) + " pixel rows are cut off";
    if (h.compression == 1 || h.compression == 2) {
        if (start > file.size())
            return fileSize > file.size() ? std::string() : cutShort("it ends before its compressed data");
        const std::int64_t reached = rowsReached(file.subspan(start), h.compression == 2, h.width, height);
        // Data read only as far as the loader reads it says nothing of what lies beyond.
        if (reached >= height || file.size() < fileSize)
            return {};
        return cutShort("its compressed data stops before its end mark: the top " + std::to_string(height - reached) + rowsWord);
    }
    const std::uint64_t stride = h.rowBytes();
    const std::uint64_t lastRow = (std::uint64_t(h.width) * h.bitCount + 7) / 8; // its pixels, not its padding
    // A 24-bit image 5 wide and 4 high, with stride 16 and pixels from byte 54, needs 54 + 48 + 15
    // = 117 bytes.
    const std::uint64_t needed = start + std::uint64_t(height - 1) * stride + lastRow;
    if (fileSize >= needed)
        return {};
    // The max keeps the subtraction from wrapping when the file ends inside its headers. A row
    // held in part counts as missing: 100 bytes of the image above give 46 / 16 = 2 whole rows, so
    // 2 are cut off.
    const std::int64_t whole = std::int64_t((std::max(fileSize, start) - start) / stride);
    // Rows are stored bottom row first unless the height is negative.
    const char* where = h.topDown() ? "the bottom " : "the top ";
    return cutShort(where + std::to_string(height - whole) + rowsWord + "; the file holds " + std::to_string(fileSize)
        + " of the " + std::to_string(needed) + " bytes it needs");
}

std::string BitmapCompleteness::missingPartOf(const std::string& path)
{
    auto file = platform::File::openRegular(path);
    if (!file)
        return {};
    const auto sizeOrError = file->size();
    if (!sizeOrError)
        return {};
    const std::uint64_t size = *sizeOrError;
    std::vector<std::uint8_t> head(std::size_t(std::min<std::uint64_t>(size, ImageLoader::ExtentHeadSize)));
    if (!file->readExactly(head.data(), head.size()))
        return {};
    // Compressed data is walked; for rows the file's size tells.
    const auto reading = head.size() < platform::BmpFormat::FileHeaderSize
        ? platform::BitmapHeaderReading{}
        : platform::BitmapInfoHeader::read(std::span(head).subspan(platform::BmpFormat::FileHeaderSize));
    const bool compressed = reading.header && (reading.header->compression == 1 || reading.header->compression == 2);
    if (!compressed)
        return missingPart(head, size);
    std::vector<std::uint8_t> bytes(std::size_t(ImageLoader::pictureExtent(head, size)));
    // Reading the head has moved the file position, so it goes back to the first byte.
    if (!file->seek(0) || !file->readExactly(bytes.data(), bytes.size()))
        return {};
    return missingPart(bytes, size);
}

}
