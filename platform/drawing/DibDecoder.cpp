/*
 * Checks a bitmap header, reduces it to a Format, then paints the pixel data into a Bitmap that
 * starts out black. parse settles size, bit count, compression, masks and colour table before any
 * pixel memory is asked for, so the row and run readers need not check the format again. Data
 * without run lengths goes through decodeRows, which picks a row reader by bit count; RLE data
 * goes through RunDecoder, which keeps a position of its own. Both trim their work to the bytes
 * present, so data cut short gives a partial picture rather than a failure.
 */
#include "platform/drawing/DibDecoder.h"

#include "platform/drawing/BitmapInfoHeader.h"
#include "platform/drawing/BmpFormat.h"
#include "platform/system/LittleEndian.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <vector>

namespace platform {

namespace {

using Bytes = std::span<const std::uint8_t>;

enum class Compression { Rgb, Rle8, Rle4, BitFields };

// One colour channel of a bit-field pixel, scaled to 8 bits with rounding: a channel of n
// bits with value v gives round(v * 255 / (2^n - 1)), so full scale is always 255.
class Channel {
public:
    Channel() = default;
    explicit Channel(std::uint32_t mask) : mask_(mask)
    {
        // An empty mask leaves max_ at 0, which makes the channel read as 0; the loop below would
        // never end on it.
        if (mask == 0)
            return;
        while (!(mask & 1u)) {
            mask >>= 1;
            ++shift_;
        }
        // For mask 0x03E0 the shift is 5 and max_ is 31.
        max_ = mask;
        // Narrow channels (all in practice) take a table lookup per pixel.
        if (max_ <= TableLimit) {
            table_.resize(max_ + 1);
            for (std::uint32_t v = 0; v <= max_; ++v)
                table_[v] = scale(v);
        }
    }

    std::uint8_t operator()(std::uint32_t pixel) const
    {
        const std::uint32_t v = (pixel & mask_) >> shift_;
        // Tested before scaling, which divides by max_.
        if (max_ == 0)
            return 0;
        return table_.empty() ? scale(v) : table_[v];
    }

private:
    static constexpr std::uint32_t TableLimit = 4095;
    std::uint8_t scale(std::uint32_t v) const
    {
        // Adding half of max_ rounds to nearest: with max_ 31, v = 16 gives (4080 + 15) / 31 =
        // 132. The product is taken in 64 bits because a wide mask's value times 255 does not fit
        // in 32.
        return std::uint8_t((std::uint64_t(v) * 255 + max_ / 2) / max_);
    }

    std::uint32_t mask_ = 0;
    int shift_ = 0;
    std::uint32_t max_ = 0;
    std::vector<std::uint8_t> table_;
};

// Both sides are at least 1 once parse has filled this in; the sign of the height survives only as
// topDown.
struct Format {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    Compression compression = Compression::Rgb;
    std::array<std::uint32_t, 3> masks{}; // red, green, blue; 16 and 32 bits only
    std::array<Pixel, 256> colours{};     // 1, 4 and 8 bits only
};

constexpr Pixel Black = pixelOf(0, 0, 0);

std::optional<Compression> compressionFor(std::uint32_t field, int bitCount, bool topDown)
{
    switch (field) {
    case 0:
        return Compression::Rgb;
    case 1: // run lengths are defined only for bottom-up bitmaps
        return bitCount == 8 && !topDown ? std::optional(Compression::Rle8) : std::nullopt;
    case 2:
        return bitCount == 4 && !topDown ? std::optional(Compression::Rle4) : std::nullopt;
    case 3:
        return bitCount == 16 || bitCount == 32 ? std::optional(Compression::BitFields) : std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<Format> parse(Bytes info)
{
    const auto header = BitmapInfoHeader::read(info).header;
    if (!header)
        return std::nullopt;
    const std::uint32_t headerSize = header->size;

    Format f;
    f.topDown = header->topDown();
    const auto width = std::int64_t(header->width);
    // Widened first, so that the most negative 32-bit height still has an absolute value.
    const auto height = std::llabs(std::int64_t(header->height));
    // The area has its own limit: 32767 x 32767 passes the side tests but is far over 2^26 pixels.
    if (width < 1 || width > DibDecoder::MaxSide || height < 1 || height > DibDecoder::MaxSide
        || width * height > DibDecoder::MaxPixels)
        return std::nullopt;
    f.width = int(width);
    f.height = int(height);

    if (!BitmapInfoHeader::isKnownBitCount(header->bitCount))
        return std::nullopt;
    f.bitCount = header->bitCount;
    const auto compression = compressionFor(header->compression, f.bitCount, f.topDown);
    if (!compression)
        return std::nullopt;
    f.compression = *compression;

    if (f.compression == Compression::BitFields) {
        // Larger headers hold the masks themselves; after a 40-byte header they follow it.
        if (info.size() < 52)
            return std::nullopt;
        f.masks = {readU32(info, 40), readU32(info, 44), readU32(info, 48)};
    } else if (f.bitCount == 16) {
        f.masks = {0x7C00, 0x03E0, 0x001F};
    } else if (f.bitCount == 32) {
        f.masks = {0xFF0000, 0x00FF00, 0x0000FF};
    }

    // Filling all 256 entries lets the row and run readers index by any byte without a range
    // check.
    f.colours.fill(Black);
    if (f.bitCount <= 8) {
        const std::uint32_t possible = 1u << f.bitCount;
        const std::uint32_t used = header->coloursUsed;
        // A count of 0 means a full table, 16 entries at 4 bits; a larger count is capped, as 300
        // is to 256 at 8 bits, to stay inside colours.
        const std::size_t wanted = used == 0 ? possible : std::min(used, possible);
        // The subtraction is unsigned, so headerSize must not exceed info.size(). The division
        // drops an incomplete last entry.
        const std::size_t present = std::min(wanted, (info.size() - headerSize) / 4);
        for (std::size_t i = 0; i < present; ++i) {
            const std::uint8_t* e = info.data() + headerSize + 4 * i;
            // Entries are stored blue, green, red; the fourth byte is not used.
            f.colours[i] = pixelOf(e[2], e[1], e[0]);
        }
    }
    return f;
}

// Uncompressed rows: `count` pixels from `src` into `dest`.

void row1(const std::uint8_t* src, int count, const Format& f, Pixel* dest)
{
    // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
    for (int x = 0; x < count; ++x)
        dest[x] = f.colours[(src[x >> 3] >> (7 - (x & 7))) & 1];
}

void row4(const std::uint8_t* src, int count, const Format& f, Pixel* dest)
{
    int x = 0;
    for (; x + 1 < count; x += 2) {
        const std::uint8_t b = src[x >> 1];
        dest[x] = f.colours[b >> 4];
        dest[x + 1] = f.colours[b & 0x0F];
    }
    // An odd count leaves one pixel, in the high nibble of its byte.
    if (x < count)
        dest[x] = f.colours[src[x >> 1] >> 4];
}

void row8(const std::uint8_t* src, int count, const Format& f, Pixel* dest)
{
    for (int x = 0; x < count; ++x)
        dest[x] = f.colours[src[x]];
}

void row24(const std::uint8_t* src, int count, Pixel* dest)
{
    for (int x = 0; x < count; ++x, src += 3)
        dest[x] = pixelOf(src[2], src[1], src[0]);
}

void row32Plain(const std::uint8_t* src, int count, Pixel* dest)
{
    for (int x = 0; x < count; ++x, src += 4)
        dest[x] = pixelOf(src[2], src[1], src[0]);
}

struct Channels {
    Channel red, green, blue;
    Pixel operator()(std::uint32_t v) const { return pixelOf(red(v), green(v), blue(v)); }
};

void row16(const std::uint8_t* src, int count, const Channels& c, Pixel* dest)
{
    for (int x = 0; x < count; ++x, src += 2)
        dest[x] = c(std::uint32_t(src[0]) | (std::uint32_t(src[1]) << 8));
}

void row32(const std::uint8_t* src, int count, const Channels& c, Pixel* dest)
{
    for (int x = 0; x < count; ++x, src += 4)
        dest[x] = c(readU32(Bytes(src, 4), 0));
}

// Walks the rows in storage order and lets the choice of destination row alone account for the
// direction, so the row readers work the same for both.
void decodeRows(const Format& f, Bytes bits, Bitmap& out)
{
    const std::size_t stride = BmpFormat::rowStride(std::size_t(f.width), f.bitCount);
    Channels channels;
    // These masks match the byte order row32Plain reads directly, so no channel lookups are
    // needed.
    const bool plain32 = f.bitCount == 32 && f.masks == std::array<std::uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
    if ((f.bitCount == 16 || f.bitCount == 32) && !plain32)
        channels = {Channel(f.masks[0]), Channel(f.masks[1]), Channel(f.masks[2])};

    for (int s = 0; s < f.height; ++s) {
        const std::size_t offset = std::size_t(s) * stride;
        if (offset >= bits.size())
            break; // the rest stays black
        const std::size_t available = std::min(stride, bits.size() - offset);
        // A cut row yields whole pixels only: 10 bytes left at 24 bits give 80 / 24 = 3. The limit
        // by width keeps the row's padding out of the picture.
        const int count = int(std::min<std::size_t>(std::size_t(f.width), available * 8 / std::size_t(f.bitCount)));
        const std::uint8_t* src = bits.data() + offset;
        // With height 4, stored row 0 of a bottom-up bitmap goes to row 3.
        Pixel* dest = out.row(f.topDown ? s : f.height - 1 - s);
        switch (f.bitCount) {
        case 1:
            row1(src, count, f, dest);
            break;
        case 4:
            row4(src, count, f, dest);
            break;
        case 8:
            row8(src, count, f, dest);
            break;
        case 16:
            row16(src, count, channels, dest);
            break;
        case 24:
            row24(src, count, dest);
            break;
        case 32:
            if (plain32)
                row32Plain(src, count, dest);
            else
                row32(src, count, channels, dest);
            break;
        }
    }
}

// Run-length data, RLE8 or RLE4, into a bottom-up bitmap. Pixels are placed only inside the
// bitmap; what the runs skip (deltas, early line ends, data that stops) stays black.
class RunDecoder {
public:
    RunDecoder(const Format& f, Bitmap& out) : f_(f), out_(out) {}

    // Reads two-byte codes until the end mark, the top of the picture or the end of the data. x_
    // stays within 0..width after each step, and put is called only while y_ is below the height,
    // which keeps the row it addresses valid.
    void decode(Bytes data)
    {
        const bool fourBit = f_.compression == Compression::Rle4;
        std::size_t p = 0;
        while (y_ < f_.height && p + 2 <= data.size()) {
            const int count = data[p];
            const std::uint8_t value = data[p + 1];
            p += 2;
            // In RLE4, count 5 with value 0x12 places the indices 1, 2, 1, 2, 1.
            if (count > 0) {
                // An encoded run: one index, or two nibbles taken in turn.
                if (fourBit)
                    put(count, [value](int i) { return (i & 1) ? value & 0x0F : value >> 4; });
                else
                    put(count, [value](int) { return value; });
                continue;
            }
            switch (value) {
            case 0: // end of line
                x_ = 0;
                ++y_;
                break;
            case 1: // end of bitmap
                return;
            case 2: // delta: right and up
                if (p + 2 > data.size())
                    return;
                // x_ is clamped as in put; y_ needs no clamp, because the loop condition ends the
                // decoding once it reaches the height.
                x_ = std::min(f_.width, x_ + data[p]);
                y_ += data[p + 1];
                p += 2;
                break;
            default: { // an absolute run of `value` pixels, its bytes padded to a 16-bit boundary
                const int n = value;
                // Five RLE4 pixels take 3 bytes, and the odd byte count adds one of padding below,
                // so p moves on by 4.
                const std::size_t bytes = fourBit ? std::size_t(n + 1) / 2 : std::size_t(n);
                // When the data is cut short, only pixels whose bytes exist are placed; p then
                // passes the end and the loop stops.
                const std::size_t present = std::min(bytes, data.size() - p);
                const std::uint8_t* src = data.data() + p;
                if (fourBit)
                    put(std::min(n, int(present * 2)),
                        [src](int i) { return (i & 1) ? src[i >> 1] & 0x0F : src[i >> 1] >> 4; });
                else
                    put(int(present), [src](int i) { return src[i]; });
                p += bytes + (bytes & 1);
                break;
            }
            }
        }
    }

private:
    // `n` pixels from the current position, the i-th of colour index indexAt(i); those past
    // the row's end are dropped, and the position stays at the end.
    template<typename IndexAt>
    void put(int n, IndexAt indexAt)
    {
        // With width 8, x_ = 6 and n = 5, two pixels are shown and x_ becomes 8, so further runs
        // on this row show none.
        const int shown = std::min(n, f_.width - x_);
        if (shown > 0) {
            Pixel* dest = out_.row(f_.height - 1 - y_) + x_;
            for (int i = 0; i < shown; ++i)
                dest[i] = f_.colours[indexAt(i)];
        }
        x_ = std::min(f_.width, x_ + n);
    }

    // Held by reference: the format and the bitmap must outlive the decoder.
    const Format& f_;
    Bitmap& out_;
    int x_ = 0;
    int y_ = 0; // storage order: row 0 is the bottom of the picture
};

}

std::optional<Bitmap> DibDecoder::decode(Bytes info, Bytes bits)
{
    const std::optional<Format> format = parse(info);
    if (!format)
        return std::nullopt;
    // The limits in parse bound the request but cannot promise the memory, so running out is
    // reported like a header that cannot be read. This also covers the channel tables built in
    // decodeRows.
    try {
        Bitmap out(format->width, format->height, Black);
        if (format->compression == Compression::Rle8 || format->compression == Compression::Rle4)
            RunDecoder(*format, out).decode(bits);
        else
            decodeRows(*format, bits, out);
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}
