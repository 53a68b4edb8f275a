#include "image/SourceImage.h"

#include "platform/system/LittleEndian.h"

namespace vantrel {

namespace {

std::uint32_t colourCountOf(std::uint32_t coloursUsed, std::uint16_t bitCount)
{
    if (coloursUsed != 0)
        return coloursUsed;
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

std::uint32_t rowStrideOf(std::uint32_t width, std::uint16_t bitCount)
{
    // Widened to 32 bits: a 24-bit row of more than 21845 pixels does not fit 16 bits.
    if (bitCount == 4)
        return (width + 7) / 8 * 4;
    const std::uint32_t bytes = width * (bitCount == 24 ? 3u : 1u);
    return (bytes + 3) / 4 * 4;
}

}

SourceImage::SourceImage(platform::MemoryBlock block) : block_(std::move(block))
{
    const auto bytes = block_.bytes();
    infoHeaderSize_ = platform::readU32(bytes, 0);
    widthField_ = platform::readI32(bytes, 4);
    heightField_ = platform::readI32(bytes, 8);
    bitCount_ = platform::readU16(bytes, 14);
    compression_ = platform::readU32(bytes, 16);
    colourCount_ = colourCountOf(platform::readU32(bytes, 32), bitCount_);
    headerSize_ = infoHeaderSize_ + 4 * colourCount_;
    rowStride_ = rowStrideOf(imageWidth(), bitCount_);
}

void SourceImage::applyCompressedMarker()
{
    if (isCompressed())
        colourCount_ = CompressedMarker;
}

std::optional<platform::Bitmap> SourceImage::makeBitmap() const { return platform::Bitmap::fromDib(info(), bits()); }

}
