/*
 * Finds an embedded .bmp by name, checks its file header and splits the rest at the stated pixel
 * offset into the two spans Bitmap::fromDib takes.
 */
#include "platform/drawing/BitmapResource.h"

#include "platform/drawing/BmpFormat.h"
#include "resources/Resources.h"

#include <cstdint>
#include <string>

namespace platform {

std::optional<Bitmap> loadBitmapResource(std::string_view name)
{
    const auto file = resources::find(std::string(name) + ".bmp");
    constexpr std::size_t FileHeaderSize = BmpFormat::FileHeaderSize;
    if (file.size() < FileHeaderSize || !BmpFormat::hasSignature(file))
        return std::nullopt;
    // The file header says where the pixels start; the bitmap-info record lies between.
    const std::uint32_t bitsOffset = BmpFormat::pixelOffset(file);
    // An offset below 14 would make the subtraction wrap; one equal to the file size passes, with
    // no pixel bytes.
    if (bitsOffset <= FileHeaderSize || bitsOffset > file.size())
        return std::nullopt;
    return Bitmap::fromDib(file.subspan(FileHeaderSize, bitsOffset - FileHeaderSize), file.subspan(bitsOffset));
}

}
