#include "platform/drawing/BitmapResource.h"

#include "platform/system/LittleEndian.h"
#include "resources/Resources.h"

#include <cstdint>
#include <string>

namespace platform {

namespace {

constexpr std::size_t FileHeaderSize = 14;

}

std::optional<Bitmap> loadBitmapResource(std::string_view name)
{
    const auto file = resources::find(std::string(name) + ".bmp");
    if (file.size() < FileHeaderSize || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    // The file header says where the pixels start; the bitmap-info record lies between.
    const std::uint32_t bitsOffset = readU32(file, 10);
    if (bitsOffset <= FileHeaderSize || bitsOffset > file.size())
        return std::nullopt;
    return Bitmap::fromDib(file.subspan(FileHeaderSize, bitsOffset - FileHeaderSize), file.subspan(bitsOffset));
}

}
