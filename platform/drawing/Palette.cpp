/*
 * Reads a palette from its binary record and maps between colours and entry indices. Reading is
 * all or nothing, while the two lookups give an answer for an empty palette too.
 */
#include "platform/drawing/Palette.h"

#include <limits>

namespace platform {

std::optional<Palette> Palette::fromRecord(std::span<const std::uint8_t> record)
{
    constexpr std::size_t headerBytes = 4;
    constexpr std::size_t entryBytes = 4;
    if (record.size() < headerBytes)
        return std::nullopt;
    // Low byte first: 0x2C, 0x01 is 300 entries.
    const std::size_t count = std::size_t(record[2]) | (std::size_t(record[3]) << 8);
    // The size check above keeps this subtraction from wrapping. 300 entries need 1200 bytes after
    // the header; bytes beyond them are ignored.
    if (record.size() - headerBytes < count * entryBytes)
        return std::nullopt;
    std::vector<PaletteEntry> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = record.data() + headerBytes + i * entryBytes;
        entries[i] = {e[0], e[1], e[2], e[3]};
    }
    return Palette(std::move(entries));
}

std::uint16_t Palette::nearestIndex(ColorRef color) const
{
    const int r = redOf(color), g = greenOf(color), b = blueOf(color);
    std::uint16_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    // A logical palette holds at most 65535 entries (its count is 16 bits), so the index fits.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int dr = entries_[i].red - r, dg = entries_[i].green - g, db = entries_[i].blue - b;
        // At most 3 * 255 * 255 = 195075, well within an int.
        const int distance = dr * dr + dg * dg + db * db;
        // Strictly less, so a later entry at the same distance does not replace the earlier one.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::uint16_t>(i);
            if (distance == 0)
                break;
        }
    }
    return best;
}

ColorRef Palette::colorAt(std::uint16_t index) const
{
    if (index >= entries_.size())
        return rgb(0, 0, 0);
    const PaletteEntry& e = entries_[index];
    return rgb(e.red, e.green, e.blue);
}

}
