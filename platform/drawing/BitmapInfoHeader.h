#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

struct BitmapHeaderReading;

// The info header at the start of a device-independent bitmap's info record, read once from its
// bytes: the 40-byte form and the later forms of the same family (52, 56, 108 and 124 bytes),
// which add colour masks and colour-space fields after the 40 bytes every form shares.
struct BitmapInfoHeader {
    enum class Fault { None, Truncated, UnknownForm };

    std::uint32_t size = 0;        // of the header itself; the colour table follows it
    std::int32_t width = 0;
    std::int32_t height = 0;       // below 0: the rows are stored top down
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    std::uint32_t coloursUsed = 0; // 0: all a depth of 8 bits or less can show

    static bool isKnownSize(std::uint32_t size);
    static bool isKnownBitCount(std::uint16_t bitCount);
    // Truncated when `bytes` ends before the size field or before the size it states;
    // UnknownForm when that size is none of the known forms'.
    static BitmapHeaderReading read(std::span<const std::uint8_t> bytes);

    bool topDown() const { return height < 0; }
    // Entries in the colour table: coloursUsed, or else every colour a depth of 8 bits or less has.
    std::uint32_t colourTableEntries() const;
    // The header and its colour table: where the pixel data starts in a packed bitmap.
    std::size_t infoSize() const { return size + 4 * std::size_t(colourTableEntries()); }
    // One stored row of the pixel format, padded to 4 bytes.
    std::size_t rowBytes() const;
};

// A header read from bytes, or why they hold none.
struct BitmapHeaderReading {
    std::optional<BitmapInfoHeader> header;
    BitmapInfoHeader::Fault fault = BitmapInfoHeader::Fault::None;
};

}
