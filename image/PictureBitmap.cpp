/*
 * Builds a complete bitmap file in memory from a decoded picture. A picture with a palette keeps
 * its pixel indices and has only its colour table blended with the background; any other is
 * blended pixel by pixel. Both ways start from the same zero-filled buffer with its headers
 * written, then fill the rows from the bottom of the picture up.
 */
#include "image/PictureBitmap.h"

#include "platform/drawing/BmpFormat.h"

#include <algorithm>

namespace vantrel {

namespace {

using Argb = platform::Picture::Argb;

using platform::BmpFormat;
// Where the colour table starts: after both headers.
constexpr std::size_t TableOffset = BmpFormat::FileHeaderSize + BmpFormat::PlainInfoHeaderSize;

struct Rgb {
    std::uint8_t red, green, blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Weighted mean of one channel, where adding 127 rounds to the nearest value. Colour 200 at alpha
// 128 over 100 gives (25600 + 12700 + 127) / 255 = 150. Alpha 255 returns the colour and alpha 0
// the background, both exactly.
std::uint8_t over(std::uint32_t colour, std::uint32_t alpha, std::uint32_t background)
{
    return std::uint8_t((colour * alpha + background * (255 - alpha) + 127) / 255);
}

Rgb composited(Argb argb, BackgroundColor background)
{
    // Alpha is the top byte, and the colour channels are taken as not yet multiplied by it.
    const std::uint32_t alpha = argb >> 24;
    return {over((argb >> 16) & 0xFF, alpha, background.red), over((argb >> 8) & 0xFF, alpha, background.green),
            over(argb & 0xFF, alpha, background.blue)};
}

std::size_t strideOf(int width, int bits) { return BmpFormat::rowStride(std::size_t(width), unsigned(bits)); }

// Returns the file at its full size with the colour table and rows still zero, so the callers need
// not write row padding or the reserved byte of a table entry.
std::vector<std::uint8_t> headers(const platform::Picture& picture, int bits, std::size_t colours)
{
    // With 5 colours the rows start at 14 + 40 + 20 = 74, directly after the table, as the loader
    // demands.
    const std::size_t offset = TableOffset + 4 * colours;
    const std::size_t rows = strideOf(picture.width(), bits) * std::size_t(picture.height());
    std::vector<std::uint8_t> file(offset + rows, 0);
    const auto fileHeader = BmpFormat::fileHeader(std::uint32_t(file.size()), std::uint32_t(offset));
    std::copy(fileHeader.begin(), fileHeader.end(), file.begin());
    platform::BitmapInfoHeader info;
    info.size = BmpFormat::PlainInfoHeaderSize;
    info.width = picture.width();
    info.height = picture.height();
    info.bitCount = std::uint16_t(bits);
    info.coloursUsed = std::uint32_t(colours);
    BmpFormat::writePlainInfoHeader(std::span(file).subspan(BmpFormat::FileHeaderSize), info);
    return file;
}

// Blending happens in the table alone, so entries are only ever appended: the indices copied into
// the rows must keep their meaning. A one-colour palette that lacks the backdrop grows to 2
// entries and is then padded to 4.
std::vector<std::uint8_t> eightBit(const platform::Picture& picture, BackgroundColor background)
{
    std::vector<Rgb> table;
    for (const Argb entry : picture.palette())
        table.push_back(composited(entry, background));
    // The effects fill the space a turning picture leaves with the table's colour nearest the
    // background: the background itself, where there is room for it.
    const Rgb backdrop{background.red, background.green, background.blue};
    // The search runs after blending, so a fully transparent entry already equals the backdrop and
    // no second one is added.
    if (table.size() < platform::Picture::MaxPaletteEntries && std::find(table.begin(), table.end(), backdrop) == table.end())
        table.push_back(backdrop);
    // A table of 2 or 3 entries would read as a black-and-white or a compressed bitmap.
    while (table.size() == 2 || table.size() == 3)
        table.push_back(table.back());

    // The table must have its final length here, since the count fixes both the header field and
    // the row offset.
    auto file = headers(picture, 8, table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::uint8_t* entry = file.data() + TableOffset + 4 * i;
        entry[0] = table[i].blue;
        entry[1] = table[i].green;
        entry[2] = table[i].red;
    }
    const std::size_t stride = strideOf(picture.width(), 8);
    std::uint8_t* rows = file.data() + TableOffset + 4 * table.size();
    for (int y = 0; y < picture.height(); ++y) {
        std::uint8_t* row = rows + std::size_t(picture.height() - 1 - y) * stride; // bottom row first
        for (int x = 0; x < picture.width(); ++x)
            row[x] = picture.indexAt(x, y);
    }
    return file;
}

std::vector<std::uint8_t> twentyFourBit(const platform::Picture& picture, BackgroundColor background)
{
    // No colour table, so the rows begin right after the two headers.
    auto file = headers(picture, 24, 0);
    const std::size_t stride = strideOf(picture.width(), 24);
    std::uint8_t* rows = file.data() + TableOffset;
    for (int y = 0; y < picture.height(); ++y) {
        std::uint8_t* row = rows + std::size_t(picture.height() - 1 - y) * stride;
        for (int x = 0; x < picture.width(); ++x) {
            // Each pixel may have its own alpha, so the blend is done per pixel and stored blue
            // first.
            const Rgb c = composited(picture.pixel(x, y), background);
            row[3 * x] = c.blue;
            row[3 * x + 1] = c.green;
            row[3 * x + 2] = c.red;
        }
    }
    return file;
}

}

std::vector<std::uint8_t> PictureBitmap::fileFor(const platform::Picture& picture, BackgroundColor background)
{
    return picture.isIndexed() ? eightBit(picture, background) : twentyFourBit(picture, background);
}

}
