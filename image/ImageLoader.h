#pragma once

#include "image/ImageProblem.h"
#include "image/PaletteBuffer.h"
#include "image/SourceImage.h"
#include "platform/drawing/BmpFormat.h"
#include "platform/drawing/DibDecoder.h"
#include "platform/system/File.h"
#include "platform/system/MemoryBlock.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vantrel {

struct LoadOutcome {
    std::optional<SourceImage> image; // no value: the image is missing
    ImageProblem problem = ImageProblem::None;
};

// Reads a Windows bitmap file into a SourceImage and builds its palette record.
//
// Header forms: the 40-byte info header, and the later forms of the same family that current
// programs write (52, 56, 108 and 124 bytes), whose colour masks sit inside the header; the
// colour table follows the header directly, and the pixel rows must follow the colour table.
// Other forms (the 12- and 64-byte OS/2 headers, anything unknown) count as missing.
// A top-down bitmap is turned into bottom-up order here, so everything after sees one order.
class ImageLoader {
public:
    static constexpr std::size_t ChunkSize = 16384;
    static constexpr std::int32_t MaxDimension = 32767;
    // The largest picture the saver can show is DibDecoder::MaxPixels pixels of 32 bits; no
    // file is read further than twice that, whatever its headers claim.
    static constexpr std::uint64_t MaxPictureBytes = 2 * std::uint64_t(platform::DibDecoder::MaxPixels) * 4;
    // What pictureExtent needs to see: the file header and the largest info header.
    static constexpr std::size_t ExtentHeadSize = platform::BmpFormat::FileHeaderSize + platform::BmpFormat::LargestInfoHeaderSize;

    // The file at `path`, from `start` on: 0 for a chosen bitmap file, the image tail's offset
    // for the saver's own file. Fills `palette` from the colour table.
    static LoadOutcome LoadImage(const std::string& path, std::uint64_t start, PaletteBuffer& palette);
    // The same checks and result for the bytes of a whole bitmap file.
    static LoadOutcome fromFileBytes(std::span<const std::uint8_t> file, PaletteBuffer& palette);

    // How many bytes from its start a bitmap file holds by its own headers: headers, colour
    // table and pixel rows (for compressed data, the most its runs can take for its size). A
    // file whose headers make no sense holds no more than the loader needs to say so. Never more
    // than `available`, the bytes there are, nor than MaxPictureBytes. `head`: the file's first
    // ExtentHeadSize bytes, or all of it when it is shorter.
    static std::uint64_t pictureExtent(std::span<const std::uint8_t> head, std::uint64_t available);

    // Reads `count` bytes from the file's position into the start of the block, in pieces of
    // ChunkSize. Short reads leave the rest of the (zero-filled) block as it is.
    static bool ReadInChunks(platform::File& file, platform::MemoryBlock& block, std::size_t count);
    static void BuildImagePalette(const SourceImage& image, PaletteBuffer& palette);

private:
    using FileHeader = std::array<std::uint8_t, platform::BmpFormat::FileHeaderSize>;
    static LoadOutcome prepare(const FileHeader& fileHeader, platform::MemoryBlock block, PaletteBuffer& palette);
};

}
