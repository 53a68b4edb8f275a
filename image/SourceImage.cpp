#include "image/SourceImage.h"

namespace vantrel {

namespace {

std::uint32_t rowStrideOf(std::uint32_t width, std::uint16_t bitCount)
{
    // Widened to 32 bits: a 24-bit row of more than 21845 pixels does not fit 16 bits.
    if (bitCount == 4)
        return (width + 7) / 8 * 4;
    const std::uint32_t bytes = width * (bitCount == 24 ? 3u : 1u);
    return (bytes + 3) / 4 * 4;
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
