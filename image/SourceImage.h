#pragma once

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/BitmapInfoHeader.h"
#include "platform/system/MemoryBlock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vantrel {

// A bitmap file's contents after its 14-byte file header, in one zero-filled block (info
// header, colour table, pixel rows bottom row first), and the facts the display reads from it.
// The loader hands over only blocks whose header it has checked.
class SourceImage {
public:
    // ColourCount of an image whose compression field is not 0, once it has been loaded.
    static constexpr std::uint32_t CompressedMarker = 3;
    // The most pixels an image may have for the saver to prepare its frames.
    static constexpr std::int64_t MaxPixels = 100000;

    std::span<const std::uint8_t> block() const { return block_.bytes(); }
    std::size_t blockSize() const { return block_.size(); }
    // The bitmap-info record: info header and colour table, HeaderSize bytes.
    std::span<const std::uint8_t> info() const { return block().first(headerSize_); }
    // Everything after the colour table: pixel rows, or compressed data.
    std::span<const std::uint8_t> bits() const { return block().subspan(headerSize_); }
    const std::uint8_t* pixelRows() const { return block_.data() + headerSize_; }

    std::uint32_t infoHeaderSize() const { return infoHeaderSize_; }
    std::int32_t widthField() const { return widthField_; }
    std::int32_t heightField() const { return heightField_; }
    std::uint16_t imageWidth() const { return std::uint16_t(widthField_); }
    std::uint16_t imageHeight() const { return std::uint16_t(heightField_); }
    std::uint16_t bitCount() const { return bitCount_; }
    std::uint32_t compression() const { return compression_; }
    bool isCompressed() const { return compression_ != 0; }
    std::uint32_t colourCount() const { return colourCount_; }
    std::uint32_t headerSize() const { return headerSize_; }
    int bytesPerPixel() const { return bitCount_ == 24 ? 3 : 1; }
    std::uint32_t rowStride() const { return rowStride_; }
    // The colour table as stored: blue, green, red, reserved per entry.
    std::span<const std::uint8_t> colourTable() const { return block().subspan(infoHeaderSize_, headerSize_ - infoHeaderSize_); }

    // Width times height of the header fields, as the too-large test multiplies them.
    std::int64_t pixelCount() const { return std::int64_t(widthField_) * heightField_; }
    bool isTooLarge() const { return pixelCount() > MaxPixels; }
    bool isBlackAndWhite() const { return colourCount_ == 2; }
    bool isMarkedCompressed() const { return colourCount_ == CompressedMarker; }
    // The effects address pixels of 4, 8 and 24 bits only.
    bool hasTurnableDepth() const { return bitCount_ == 4 || bitCount_ == 8 || bitCount_ == 24; }
    // Every row lies inside the block (the loader pads images small enough to be prepared).
    bool holdsAllRows() const
    {
        return std::size_t(headerSize_) + std::size_t(rowStride_) * imageHeight() <= block_.size();
    }

    // The last step of loading: the other parts see a compressed image by its ColourCount.
    void applyCompressedMarker();

    // The ImageBitmap: a device bitmap of the unchanged image.
    std::optional<platform::Bitmap> makeBitmap() const;

private:
    friend class ImageLoader;
    // Only the loader makes one, from a block whose header (read once, as `header`) and colour
    // table it has checked.
    SourceImage(platform::MemoryBlock block, const platform::BitmapInfoHeader& header);

    platform::MemoryBlock block_;
    std::uint32_t infoHeaderSize_;
    std::int32_t widthField_;
    std::int32_t heightField_;
    std::uint16_t bitCount_;
    std::uint32_t compression_;
    std::uint32_t colourCount_;
    std::uint32_t headerSize_;
    std::uint32_t rowStride_;
};

}
