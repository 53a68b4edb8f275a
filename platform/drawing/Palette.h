#pragma once

#include "platform/drawing/Color.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
};

// A logical palette.
class Palette {
public:
    Palette() = default;
    explicit Palette(std::vector<PaletteEntry> entries) : entries_(std::move(entries)) {}

    // From a logical-palette record: version (16 bits), entry count (16 bits), then 4 bytes
    // per entry (red, green, blue, flags). No value when the record is shorter than it says.
    static std::optional<Palette> fromRecord(std::span<const std::uint8_t> record);

    const std::vector<PaletteEntry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    // The entry nearest to the colour (least squared distance, first on a tie); 0 when empty.
    std::uint16_t nearestIndex(ColorRef color) const;
    // The colour a palette-relative value stands for; black for an index past the end.
    ColorRef colorAt(std::uint16_t index) const;

private:
    std::vector<PaletteEntry> entries_;
};

}
