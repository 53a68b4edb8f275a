#pragma once

#include "platform/drawing/Bitmap.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// Turns a device-independent bitmap into a device bitmap, as CreateDIBitmap does.
//
// Understands the info headers of 40, 52, 56, 108 and 124 bytes; 1, 4 and 8 bits through the
// colour table (an index past the entries `info` holds gives black), 16 and 32 bits with
// bit-field masks (defaults 5-5-5 and 8-8-8), 24 bits; RLE8 and RLE4 for bottom-up
// bitmaps; rows top down when the height is negative. Reads only inside `info` and `bits`:
// rows or runs that are not there stay black, runs past a row's end or the last row are cut.
// No value for any other form, and for a width or height outside 1..32767 or more than
// `MaxPixels` pixels, so a header alone never makes it allocate without bound.
class DibDecoder {
public:
    static constexpr int MaxSide = 32767;
    static constexpr std::int64_t MaxPixels = std::int64_t(1) << 26;

    static std::optional<Bitmap> decode(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);
};

}
