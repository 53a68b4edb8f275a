#include "platform/x11/PixelConverter.h"

#include <bit>
#include <limits>

namespace platform {

namespace {

// A channel's 8-bit level spread over the bits of `mask`, rounded to the nearest step.
std::array<std::uint32_t, 256> channelTable(std::uint32_t mask)
{
    std::array<std::uint32_t, 256> table{};
    if (!mask)
        return table;
    const int shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    for (std::uint32_t level = 0; level < 256; ++level)
        table[level] = ((level * top + 127) / 255) << shift;
    return table;
}

// Marks a bin of several cells' colours in the table; the rest is its number among them.
constexpr std::uint32_t CrowdedBin = 0x80000000u;

constexpr int binOf(int red, int green, int blue) { return (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3); }

int distance(const ColourCell& cell, int red, int green, int blue)
{
    const int dr = cell.red - red, dg = cell.green - green, db = cell.blue - blue;
    // Weighted as the eye weighs the channels, so greys stay grey rather than turning green.
    return 3 * dr * dr + 6 * dg * dg + db * db;
}

}

bool PixelConverter::supports(const PixelLayout& layout)
{
    const bool size = layout.bitsPerPixel == 8 || layout.bitsPerPixel == 16 || layout.bitsPerPixel == 32;
    const bool pad = layout.scanlinePad >= 8 && layout.scanlinePad % 8 == 0;
    const bool colours = layout.indexed ? !layout.cells.empty() : (layout.redMask && layout.greenMask && layout.blueMask);
    return size && pad && colours && layout.depth <= layout.bitsPerPixel;
}

PixelConverter::PixelConverter(const PixelLayout& layout)
    : bytesPerPixel_(layout.bitsPerPixel / 8), padBytes_(layout.scanlinePad / 8),
      mostSignificantFirst_(layout.mostSignificantFirst), indexed_(layout.indexed)
{
    if (!indexed_) {
        red_ = channelTable(layout.redMask);
        green_ = channelTable(layout.greenMask);
        blue_ = channelTable(layout.blueMask);
        return;
    }
    if (layout.cells.empty())
        return;
    // The nearest cell for the middle of every 5-5-5 bin: a table of 32768 values, made once.
    nearest_.resize(1u << 15);
    for (int r = 0; r < 32; ++r)
        for (int g = 0; g < 32; ++g)
            for (int b = 0; b < 32; ++b) {
                int best = std::numeric_limits<int>::max();
                std::uint32_t pixel = layout.cells.front().pixel;
                for (const ColourCell& cell : layout.cells) {
                    const int d = distance(cell, r * 8 + 4, g * 8 + 4, b * 8 + 4);
                    if (d < best) {
                        best = d;
                        pixel = cell.pixel;
                    }
                }
                nearest_[std::size_t(r << 10 | g << 5 | b)] = pixel;
            }
    // A cell's own colour shows as that cell: the background and the stock colours stay exact,
    // also where two of them share a bin.
    std::vector<std::vector<const ColourCell*>> inBin(nearest_.size());
    for (const ColourCell& cell : layout.cells)
        inBin[std::size_t(binOf(cell.red, cell.green, cell.blue))].push_back(&cell);
    for (std::size_t bin = 0; bin < inBin.size(); ++bin) {
        if (inBin[bin].size() == 1) {
            nearest_[bin] = inBin[bin].front()->pixel;
        } else if (inBin[bin].size() > 1) {
            for (const ColourCell* cell : inBin[bin])
                crowded_.push_back({Pixel(cell->red) << 16 | Pixel(cell->green) << 8 | cell->blue, cell->pixel});
            crowdedNearest_.push_back(nearest_[bin]);
            nearest_[bin] = CrowdedBin | std::uint32_t(crowdedNearest_.size() - 1);
        }
    }
}

std::size_t PixelConverter::rowBytes(int width) const
{
    const std::size_t bytes = std::size_t(width) * std::size_t(bytesPerPixel_);
    const auto pad = std::size_t(padBytes_);
    return (bytes + pad - 1) / pad * pad;
}

std::uint32_t PixelConverter::valueOf(Pixel pixel) const
{
    const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    if (indexed_) {
        if (nearest_.empty())
            return 0;
        const std::uint32_t found = nearest_[std::size_t(binOf(red, green, blue))];
        if (!(found & CrowdedBin))
            return found;
        for (const Crowded& c : crowded_)
            if (c.colour == (pixel & 0xFFFFFFu))
                return c.cell;
        return crowdedNearest_[found & ~CrowdedBin];
    }
    return red_[std::size_t(red)] | green_[std::size_t(green)] | blue_[std::size_t(blue)];
}

void PixelConverter::convertRow(const Pixel* source, int width, std::uint8_t* out) const
{
    // One loop per pixel size and byte order: the choice stays out of the loop over pixels.
    std::uint8_t* at = out;
    const auto each = [&](auto write) {
        for (int x = 0; x < width; ++x)
            write(valueOf(source[x]));
    };
    switch (bytesPerPixel_ * 2 + int(mostSignificantFirst_)) {
    case 2:
    case 3: each([&at](std::uint32_t v) { *at++ = std::uint8_t(v); }); break;
    case 4:
        each([&at](std::uint32_t v) {
            *at++ = std::uint8_t(v);
            *at++ = std::uint8_t(v >> 8);
        });
        break;
    case 5:
        each([&at](std::uint32_t v) {
            *at++ = std::uint8_t(v >> 8);
            *at++ = std::uint8_t(v);
        });
        break;
    default:
        each([&at, msb = mostSignificantFirst_](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                *at++ = std::uint8_t(v >> (msb ? 24 - 8 * i : 8 * i));
        });
        break;
    }
    const std::size_t padding = rowBytes(width) - std::size_t(at - out);
    for (std::size_t i = 0; i < padding; ++i)
        *at++ = 0;
}

}
