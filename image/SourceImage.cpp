#include "image/SourceImage.h"

#include "platform/drawing/BmpFormat.h"

namespace vantrel {

namespace {

// The file's row rule at the depth the effects address: 4 bits, or else whole bytes a pixel (a
// 1-, 16- or 32-bit image gets one byte a pixel; its pixels are never addressed by it). Widened
// to 32 bits: a 24-bit row of more than 21845 pixels does not fit 16 bits.
std::uint32_t rowStrideOf(std::uint32_t width, std::uint16_t bitCount)
{
    const unsigned addressed = bitCount == 4 ? 4u : bitCount == 24 ? 24u : 8u;
    return std::uint32_t(platform::BmpFormat::rowStride(width, addressed));
}

}

SourceImage::SourceImage(platform::MemoryBlock block, const platform::BitmapInfoHeader& header)
    : block_(std::move(block))
{
    infoHeaderSize_ = header.size;
    widthField_ = header.width;
    heightField_ = header.height;
    bitCount_ = header.bitCount;
    compression_ = header.compression;
    colourCount_ = header.colourTableEntries();
    headerSize_ = std::uint32_t(header.infoSize());
    rowStride_ = rowStrideOf(imageWidth(), bitCount_);
}

void SourceImage::applyCompressedMarker()
{
    if (isCompressed())
        colourCount_ = CompressedMarker;
}

std::optional<platform::Bitmap> SourceImage::makeBitmap() const { return platform::Bitmap::fromDib(info(), bits()); }

}
