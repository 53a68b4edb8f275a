#pragma once

// Builds bitmap files byte by byte for the image and effect tests.

#include "support/Bytes.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace bmptest {

struct BmpRecipe {
    std::int32_t width = 4;
    std::int32_t height = 4;
    std::uint16_t bits = 8;
    std::uint32_t compression = 0;
    std::uint32_t infoHeaderSize = 40;
    std::optional<std::uint32_t> coloursUsed;  // default: the table's size, or 0 for 16 bits and up
    std::vector<std::uint32_t> colours;        // 0x00RRGGBB each; default: a grey ramp for palette images
    // The stored value of pixel (x, y), 0-based, y in picture order from the bottom: an index
    // for palette images, 0x00RRGGBB for 24 bits, the raw value for 16 and 32 bits.
    std::function<std::uint32_t(int x, int y)> pixel = [](int x, int y) { return std::uint32_t(x + 3 * y); };
    bool topDown = false;                      // a negative height, rows stored top first
    std::optional<std::uint32_t> pixelOffset;  // default: right after the colour table
    std::vector<std::uint8_t> rawBits;         // when set, used instead of rows made from `pixel`
};

inline BmpRecipe recipe(std::int32_t width, std::int32_t height, std::uint16_t bits)
{
    BmpRecipe s;
    s.width = width;
    s.height = height;
    s.bits = bits;
    return s;
}

using testsupport::put16;
using testsupport::put32;

inline std::size_t strideOf(std::int32_t width, std::uint16_t bits) { return (std::size_t(width) * bits + 31) / 32 * 4; }

// The stored rows, bottom row first.
inline std::vector<std::uint8_t> rowsOf(const BmpRecipe& s)
{
    const std::size_t stride = strideOf(s.width, s.bits);
    std::vector<std::uint8_t> rows(stride * std::size_t(s.height));
    for (int y = 0; y < s.height; ++y) {
        std::uint8_t* row = rows.data() + stride * std::size_t(y);
        for (int x = 0; x < s.width; ++x) {
            const std::uint32_t v = s.pixel(x, y);
            switch (s.bits) {
            case 1: row[x / 8] |= std::uint8_t((v & 1) << (7 - x % 8)); break;
            case 4: row[x / 2] |= std::uint8_t((v & 15) << ((x % 2) ? 0 : 4)); break;
            case 8: row[x] = std::uint8_t(v); break;
            case 16: row[2 * x] = std::uint8_t(v); row[2 * x + 1] = std::uint8_t(v >> 8); break;
            case 24:
                row[3 * x] = std::uint8_t(v);
                row[3 * x + 1] = std::uint8_t(v >> 8);
                row[3 * x + 2] = std::uint8_t(v >> 16);
                break;
            case 32:
                for (int i = 0; i < 4; ++i)
                    row[4 * x + i] = std::uint8_t(v >> (8 * i));
                break;
            default: break;
            }
        }
    }
    return rows;
}

inline std::vector<std::uint32_t> defaultColours(std::uint16_t bits)
{
    std::vector<std::uint32_t> colours;
    if (bits > 8)
        return colours;
    const int n = 1 << bits;
    for (int i = 0; i < n; ++i) {
        const auto v = std::uint32_t(i * 255 / (n - 1));
        colours.push_back((v << 16) | (((v * 7) & 0xFF) << 8) | (255 - v));
    }
    return colours;
}

inline std::vector<std::uint8_t> makeBmp(BmpRecipe s)
{
    if (s.colours.empty())
        s.colours = defaultColours(s.bits);
    const std::uint32_t used = s.coloursUsed.value_or(s.bits <= 8 ? std::uint32_t(s.colours.size()) : 0);
    std::vector<std::uint8_t> bits = s.rawBits;
    if (bits.empty()) {
        bits = rowsOf(s);
        if (s.topDown) {
            const std::size_t stride = strideOf(s.width, s.bits);
            std::vector<std::uint8_t> flipped(bits.size());
            for (int y = 0; y < s.height; ++y)
                std::copy_n(bits.begin() + std::ptrdiff_t(stride * std::size_t(y)), stride,
                    flipped.begin() + std::ptrdiff_t(stride * std::size_t(s.height - 1 - y)));
            bits = flipped;
        }
    }
    const std::size_t tableBytes = 4 * s.colours.size();
    const std::size_t offset = 14 + s.infoHeaderSize + tableBytes;
    std::vector<std::uint8_t> out(offset);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 10, s.pixelOffset.value_or(std::uint32_t(offset)));
    if (s.infoHeaderSize >= 40)
        testsupport::putInfoHeader(out, 14,
            {s.infoHeaderSize, s.width, s.topDown ? -s.height : s.height, s.bits, s.compression,
                std::uint32_t(bits.size()), used});
    else
        put32(out, 14, s.infoHeaderSize);
    for (std::size_t i = 0; i < s.colours.size(); ++i)
        put32(out, 14 + s.infoHeaderSize + 4 * i, s.colours[i]);
    out.insert(out.end(), bits.begin(), bits.end());
    put32(out, 2, std::uint32_t(out.size()));
    return out;
}

}
