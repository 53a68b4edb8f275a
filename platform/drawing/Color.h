#pragma once

#include <cstdint>

namespace platform {

// A Windows colour value: red in bits 0-7, green 8-15, blue 16-23. A top byte of 1 makes it
// palette-relative: the low 16 bits are then an index into the palette selected in the context.
using ColorRef = std::uint32_t;

constexpr ColorRef rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16);
}
constexpr ColorRef paletteIndex(std::uint16_t index) { return 0x01000000u | index; }
constexpr bool isPaletteIndex(ColorRef c) { return (c >> 24) == 1; }
constexpr std::uint8_t redOf(ColorRef c) { return c & 0xFF; }
constexpr std::uint8_t greenOf(ColorRef c) { return (c >> 8) & 0xFF; }
constexpr std::uint8_t blueOf(ColorRef c) { return (c >> 16) & 0xFF; }

// A pixel of a 32-bit surface, laid out as 0xFFRRGGBB (the display's own format).
using Pixel = std::uint32_t;

constexpr Pixel pixelOf(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return 0xFF000000u | (Pixel(r) << 16) | (Pixel(g) << 8) | Pixel(b);
}
constexpr ColorRef colorOfPixel(Pixel p) { return rgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

}
