/*
 * Builds effect frames in the buffer from the source image's stored bytes. writeRow decides how a
 * row is made: through the map's column table (gatherRow), copied whole (copyRow) or as background
 * (fillRow); WritePixel sets a single pixel from given positions. Source and buffer rows are
 * stepped by the same stride, so the buffer must have the source's row layout. The row methods
 * write nothing past a row's last pixel, and a depth other than 4, 8 or 24 bits writes nothing at
 * all.
 */
#include "effects/FrameRowWriter.h"

#include <cstring>

namespace vantrel {

namespace {

std::uint8_t nibbleAt(const std::uint8_t* row, int x) // x 0-based
{
    const std::uint8_t byte = row[x >> 1];
    return (x & 1) ? byte & 0x0F : byte >> 4;
}

// Changes one half of the byte and keeps the other. `value` must be 0 to 15: at an odd x a larger
// one would spill into the neighbour's high nibble.
void setNibble(std::uint8_t* row, int x, std::uint8_t value)
{
    std::uint8_t& byte = row[x >> 1];
    byte = (x & 1) ? std::uint8_t((byte & 0xF0) | value) : std::uint8_t((byte & 0x0F) | (value << 4));
}

}

// The image is held by reference and must outlive the writer; the background is a copy, and width,
// depth and stride are read once, here.
FrameRowWriter::FrameRowWriter(const SourceImage& source, const FrameBackground& background)
    : source_(source), background_(background), width_(source.imageWidth()), bitCount_(source.bitCount()),
      stride_(source.rowStride())
{
}

void FrameRowWriter::writeRow(EffectKind effect, const FrameMap& map, int y, FrameBuffer& buffer) const
{
    std::uint8_t* out = buffer.pixelRows() + std::size_t(y) * stride_;
    const std::uint8_t* rows = source_.pixelRows();
    switch (effect) {
    case EffectKind::Twirl:
        gatherRow(rows + std::size_t(y) * stride_, map.sourceColumns(y), out);
        break;
    case EffectKind::Flip:
        // The -1 must be caught before the offset is formed: cast to std::size_t it would become a
        // huge row number.
        if (const int from = map.sourceRow(y); from < 0)
            fillRow(out);
        else
            copyRow(rows + std::size_t(from) * stride_, out);
        break;
    case EffectKind::Invert:
        // The row comes from `from`, but the column table is the one for destination row y.
        if (const int from = map.sourceRow(y); from < 0)
            fillRow(out);
        else
            gatherRow(rows + std::size_t(from) * stride_, map.sourceColumns(y), out);
        break;
    default:
        break;
    }
}

// `columns` needs an entry for each of the width_ pixels; a negative one gives the background.
void FrameRowWriter::gatherRow(const std::uint8_t* sourceRow, const std::int32_t* columns, std::uint8_t* out) const
{
    switch (bitCount_) {
    case 8: {
        const auto bg = std::uint8_t(background_.index);
        for (int x = 0; x < width_; ++x) {
            const std::int32_t c = columns[x];
            out[x] = c < 0 ? bg : sourceRow[c];
        }
        break;
    }
    case 24: {
        const auto& bg = background_.triple;
        for (int x = 0; x < width_; ++x) {
            const std::int32_t c = columns[x];
            const std::uint8_t* from = c < 0 ? bg.data() : sourceRow + 3 * c;
            out[3 * x] = from[0];
            out[3 * x + 1] = from[1];
            out[3 * x + 2] = from[2];
        }
        break;
    }
    case 4: {
        const auto bg = std::uint8_t(background_.index & 0x0F);
        auto pick = [&](int x) {
            const std::int32_t c = columns[x];
            return c < 0 ? bg : nibbleAt(sourceRow, c);
        };
        // Two pixels make a whole byte; a last odd pixel leaves the padding nibble alone.
        const int pairs = width_ / 2;
        // With width 5 this fills bytes 0 and 1, and pixel 4 then goes alone into the high nibble
        // of byte 2.
        for (int p = 0; p < pairs; ++p)
            out[p] = std::uint8_t((pick(2 * p) << 4) | pick(2 * p + 1));
        if (width_ & 1)
            setNibble(out, width_ - 1, pick(width_ - 1));
        break;
    }
    default:
        break;
    }
}

void FrameRowWriter::copyRow(const std::uint8_t* sourceRow, std::uint8_t* out) const
{
    switch (bitCount_) {
    case 8: std::memcpy(out, sourceRow, std::size_t(width_)); break;
    case 24: std::memcpy(out, sourceRow, 3 * std::size_t(width_)); break;
    case 4:
        // Whole bytes, then the last odd pixel alone: the padding nibble is never written.
        std::memcpy(out, sourceRow, std::size_t(width_ / 2));
        if (width_ & 1)
            setNibble(out, width_ - 1, nibbleAt(sourceRow, width_ - 1));
        break;
    default: break;
    }
}

void FrameRowWriter::fillRow(std::uint8_t* out) const
{
    switch (bitCount_) {
    case 8: std::memset(out, std::uint8_t(background_.index), std::size_t(width_)); break;
    case 24:
        for (int x = 0; x < width_; ++x)
            std::memcpy(out + 3 * x, background_.triple.data(), 3);
        break;
    case 4: {
        const auto bg = std::uint8_t(background_.index & 0x0F);
        // Both nibbles carry the index, so 3 fills with 0x33.
        std::memset(out, (bg << 4) | bg, std::size_t(width_ / 2));
        if (width_ & 1)
            setNibble(out, width_ - 1, bg);
        break;
    }
    default: break;
    }
}

void FrameRowWriter::WritePixel(FrameBuffer& buffer, int sx, int sy, int dx, int dy, bool outside) const
{
    std::uint8_t* out = buffer.pixelRows() + std::size_t(dy - 1) * stride_;
    // Outside the turned image the source position lies off the image: it is never formed.
    const std::uint8_t* sourceRow = outside ? nullptr : source_.pixelRows() + std::size_t(sy - 1) * stride_;
    // Positions lose 1 to become offsets: dx = 4 is offset 3, the low nibble of byte 1.
    switch (bitCount_) {
    case 4: setNibble(out, dx - 1, outside ? std::uint8_t(background_.index & 0x0F) : nibbleAt(sourceRow, sx - 1)); break;
    case 24:
        std::memcpy(out + 3 * std::size_t(dx - 1), outside ? background_.triple.data() : sourceRow + 3 * std::size_t(sx - 1), 3);
        break;
    case 8: out[dx - 1] = outside ? std::uint8_t(background_.index) : sourceRow[sx - 1]; break;
    default: break;
    }
}

}
