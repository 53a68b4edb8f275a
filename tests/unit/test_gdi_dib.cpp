/*
 * Checks how device-independent bitmaps are decoded into pixels: palette, true-colour, bit-field
 * and run-length data, and the forms that must be refused. A test fills an Info, turns it into a
 * header record with bytes(), and hands that record and separate pixel data to Bitmap::fromDib.
 * The result is compared with rows written out by hand, mostly through decoded(), which lists them
 * top first. Unless the height is negative the stored data starts with the bottom row, so expected
 * rows read in the opposite order to the bytes.
 */
#include "platform/drawing/Bitmap.h"
#include "support/Bytes.h"
#include "test_gdi_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using platform::Bitmap;
using platform::Pixel;
using platform::pixelOf;
using testsupport::Bytes;
using testsupport::put32;
using Rows = std::vector<std::vector<Pixel>>;

constexpr Pixel K = pixelOf(0, 0, 0);
constexpr Pixel R = pixelOf(255, 0, 0);
constexpr Pixel G = pixelOf(0, 255, 0);
constexpr Pixel B = pixelOf(0, 0, 255);
constexpr Pixel W = pixelOf(255, 255, 255);
constexpr Pixel Y = pixelOf(255, 255, 0);

// The bitmap-info record of a DIB: the header, the masks (after a 40-byte header, inside a
// larger one) and the colour table.
struct Info : testsupport::InfoHeader {
    std::vector<Pixel> colours;
    // Red, green and blue, in that order.
    std::vector<std::uint32_t> masks;

    Bytes bytes() const
    {
        // The fields of the 40-byte header always, whatever size it claims to have.
        Bytes b(std::max<std::size_t>(headerSize, 40), 0);
        testsupport::putInfoHeader(b, 0, *this);
        for (std::size_t i = 0; i < masks.size(); ++i) {
            // After a 40-byte header each mask lengthens the record by 4 bytes, so three masks end
            // at byte 52 and the colours start there. In a longer header the same offsets 40, 44
            // and 48 already lie inside it, so nothing grows.
            if (headerSize == 40)
                b.resize(b.size() + 4);
            put32(b, 40 + 4 * i, masks[i]);
        }
        // A table entry is stored blue, green, red, zero, and a Pixel keeps blue in its lowest
        // byte, so writing the low byte first gives the right order.
        for (Pixel c : colours)
            b.insert(b.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), 0});
        return b;
    }
};

Info paletted(std::uint16_t bitCount, int width, int height, std::vector<Pixel> colours)
{
    Info info;
    info.bitCount = bitCount;
    info.width = width;
    info.height = height;
    info.colours = std::move(colours);
    return info;
}

// A refused bitmap becomes an empty list, which equals no expected picture, so a wrong refusal
// shows up as an ordinary mismatch instead of a read through an empty result.
Rows decoded(const Info& info, const Bytes& bits)
{
    const auto bitmap = Bitmap::fromDib(info.bytes(), bits);
    if (!bitmap)
        return {};
    return gditest::pixelRows(*bitmap);
}

TEST(DibDecoder, PalettedRowsAreBottomUpPaddedAndInColourTableOrder)
{
    struct Case {
        const char* name;
        Info info;
        Bytes bits; // stored rows, bottom first
        Rows expected; // top first
    };
    const std::vector<Pixel> four = {K, R, G, B};
    // In the 1-bit case 0xA0 is 1010 0000, so the bottom row of three pixels is indices 1, 0, 1:
    // B, R, B. The 0xFF and 9 fillers are padding up to a 4-byte multiple and would show as wrong
    // colours if they were read as pixels.
    const Case cases[] = {
        {"1-bit, most significant bit first", paletted(1, 3, 2, {R, B}),
            {0xA0, 0xFF, 0xFF, 0xFF, /* top */ 0x60, 0, 0, 0}, {{R, B, B}, {B, R, B}}},
        {"4-bit, high nibble first", paletted(4, 3, 2, four), {0x12, 0x30, 0, 0, /* top */ 0x30, 0x10, 0, 0},
            {{B, K, R}, {R, G, B}}},
        {"8-bit, 4-byte rows", paletted(8, 5, 2, four), {0, 1, 2, 3, 0, 9, 9, 9, /* top */ 3, 3, 2, 1, 1, 9, 9, 9},
            {{B, B, G, R, R}, {K, R, G, B, K}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoded(c.info, c.bits), c.expected) << c.name;
}

TEST(DibDecoder, NegativeHeightMeansTopDownRows)
{
    // The same bytes serve both signs of the height: 0x12 is indices 1 and 2, R then G, and is the
    // top row for -2 but the bottom row for 2.
    const Bytes bits = {0x12, 0, 0, 0, 0x21, 0, 0, 0};
    EXPECT_EQ(decoded(paletted(4, 2, -2, {K, R, G}), bits), (Rows{{R, G}, {G, R}}));
    EXPECT_EQ(decoded(paletted(4, 2, 2, {K, R, G}), bits), (Rows{{G, R}, {R, G}}));
}

TEST(DibDecoder, TrueColourChannelsAreScaledToEightBits)
{
    Info rgb24;
    rgb24.bitCount = 24;
    rgb24.width = 2;
    rgb24.height = 2;
    // Two pixels take 6 bytes, so each row carries 2 bytes of padding; without skipping them the
    // second row would start two bytes early.
    EXPECT_EQ(decoded(rgb24, {0, 0, 255, 0, 255, 0, 0, 0, /* top */ 255, 0, 0, 1, 2, 3, 0, 0}),
        (Rows{{B, pixelOf(3, 2, 1)}, {R, G}}))
        << "blue, green, red; rows of 4-byte multiples";

    // 5 bits: v -> (v * 255 + 15) / 31, so 3 -> 25 and 24 -> 197 (bit replication gives 24, 198).
    Info rgb16;
    rgb16.bitCount = 16;
    rgb16.width = 6;
    auto red555 = [](std::uint16_t v) { return std::uint16_t(v << 10); };
    Bytes bits;
    // Values are stored low byte first. 0x03E0 is all five green bits; 0x801F is all five blue
    // bits plus the unused top bit, which must not tint the result.
    for (std::uint16_t v : {red555(0), red555(3), red555(24), red555(31), std::uint16_t(0x03E0), std::uint16_t(0x801F)})
        bits.insert(bits.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    EXPECT_EQ(decoded(rgb16, bits),
        (Rows{{K, pixelOf(25, 0, 0), pixelOf(197, 0, 0), R, G, B}}))
        << "default 5-5-5, top bit unused";

    Info rgb565 = rgb16;
    rgb565.compression = 3;
    rgb565.width = 3;
    // The second pixel, bytes 0x60 0x01, is 0x0160; shifted right by 5 it gives green 11.
    // Repeating the high bits would give 44 instead of 45, so this value tells the two scalings
    // apart.
    rgb565.masks = {0xF800, 0x07E0, 0x001F};
    // 6 bits: v -> (v * 255 + 31) / 63: 11 -> 45.
    EXPECT_EQ(decoded(rgb565, {0x00, 0xF8, 0x60, 0x01, 0xFF, 0xFF, 0, 0}),
        (Rows{{R, pixelOf(0, 45, 0), W}}));

    Info rgb32;
    rgb32.bitCount = 32;
    rgb32.width = 2;
    EXPECT_EQ(decoded(rgb32, {1, 2, 3, 0xEE, 255, 255, 0, 0}), (Rows{{pixelOf(3, 2, 1), pixelOf(0, 255, 255)}}))
        << "blue, green, red, unused";
}

TEST(DibDecoder, BitFieldMasksComeAfterAShortHeaderOrInsideALongOne)
{
    // Blue in the top byte, red at the bottom, one pixel of red 0x10, green 0x20, blue 0x30.
    const std::vector<std::uint32_t> masks = {0x000000FF, 0x0000FF00, 0xFF000000};
    // Read low byte first this is 0x30992010. The 0x99 lies under none of the masks and must be
    // ignored.
    const Bytes bits = {0x10, 0x20, 0x99, 0x30};
    for (std::uint32_t headerSize : {40u, 52u, 56u, 108u, 124u}) {
        Info info;
        info.headerSize = headerSize;
        info.bitCount = 32;
        info.compression = 3;
        info.masks = masks;
        EXPECT_EQ(decoded(info, bits), (Rows{{pixelOf(0x10, 0x20, 0x30)}})) << headerSize;
    }

    // Wide channels round too: 10 bits, 0x3FF -> 255 and 0x200 -> 128.
    Info wide;
    wide.bitCount = 32;
    wide.compression = 3;
    wide.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
    // 0x200 is 512, and (512 * 255 + 511) / 1023 is 128, while plain truncation would give 127.
    const std::uint32_t v = (0x3FFu << 20) | (0x200u << 10) | 0u;
    EXPECT_EQ(decoded(wide, {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}),
        (Rows{{pixelOf(255, 128, 0)}}));

    // A mask of nothing is a channel that is always 0.
    Info noBlue = wide;
    noBlue.bitCount = 16;
    // The pixel is 0xFF80, so red is 0xFF and green 0x80. An empty mask has a greatest value of 0,
    // so it cannot go through a scaling that divides by that value.
    noBlue.masks = {0xFF00, 0x00FF, 0};
    EXPECT_EQ(decoded(noBlue, {0x80, 0xFF, 0, 0}), (Rows{{pixelOf(255, 128, 0)}}));
}

TEST(DibDecoder, ColoursPastTheTableAreBlack)
{
    // Colours used says 2: indices 2 and up are black even though the record holds more.
    Info used = paletted(8, 4, 1, {R, G, B, W});
    used.coloursUsed = 2;
    EXPECT_EQ(decoded(used, {0, 1, 2, 3}), (Rows{{R, G, K, K}}));

    // The record itself stops after two entries of the 16 a 4-bit bitmap may use.
    EXPECT_EQ(decoded(paletted(4, 4, 1, {R, G}), {0x01, 0x2F, 0, 0}), (Rows{{R, G, K, K}}));

    // A colours-used count far beyond the record reads only what is there.
    Info huge = paletted(8, 2, 1, {Y});
    // The count is far larger than the single entry present, so it must be limited by the record's
    // length before the table is read.
    huge.coloursUsed = 305402420;
    EXPECT_EQ(decoded(huge, {0, 200, 0, 0}), (Rows{{Y, K}}));
}

TEST(DibDecoder, MissingPixelDataStaysBlack)
{
    // Index 0 is white here on purpose: if absent bytes were taken as zeros the missing pixels
    // would come out white, not black. A row is 3 pixels and 1 padding byte, so five bytes cover
    // the bottom row and one pixel of the next.
    const Info info = paletted(8, 3, 3, {W});
    EXPECT_EQ(decoded(info, {}), (Rows{{K, K, K}, {K, K, K}, {K, K, K}}));
    // The bottom row whole, the middle one cut after one pixel.
    EXPECT_EQ(decoded(info, {0, 0, 0, 0, 0}), (Rows{{K, K, K}, {W, K, K}, {W, W, W}}));
}

TEST(DibDecoder, RefusesFormsItCannotDraw)
{
    struct Case {
        const char* name;
        Info info;
    };
    // Starts from an 8-bit, 4 by 4 form and applies one case's change, so that the change is the
    // reason for the refusal.
    auto with = [](auto change) {
        Info info = paletted(8, 4, 4, {W});
        change(info);
        return info;
    };
    // The case without masks also drops the colour table, whose bytes would otherwise stand right
    // after the header, where masks are looked for. The lowest 32-bit height has no positive
    // counterpart, so it has to be refused before its sign is turned. A picture of 32767 by 32767
    // has sides that are allowed singly; it is their product that is too large.
    const Case cases[] = {
        {"12-byte core header", with([](Info& i) { i.headerSize = 12; })},
        {"64-byte header", with([](Info& i) { i.headerSize = 64; })},
        {"41-byte header", with([](Info& i) { i.headerSize = 41; })},
        {"2 bits", with([](Info& i) { i.bitCount = 2; })},
        {"0 bits", with([](Info& i) { i.bitCount = 0; })},
        {"64 bits", with([](Info& i) { i.bitCount = 64; })},
        {"JPEG", with([](Info& i) { i.compression = 4; })},
        {"PNG", with([](Info& i) { i.compression = 5; })},
        {"alpha bit fields", with([](Info& i) { i.compression = 6; })},
        {"RLE8 on 4 bits", with([](Info& i) { i.bitCount = 4; i.compression = 1; })},
        {"RLE4 on 8 bits", with([](Info& i) { i.compression = 2; })},
        {"RLE top down", with([](Info& i) { i.compression = 1; i.height = -4; })},
        {"bit fields on 8 bits", with([](Info& i) { i.compression = 3; i.masks = {0xE0, 0x1C, 0x03}; })},
        {"bit fields without masks", with([](Info& i) { i.bitCount = 16; i.compression = 3; i.colours = {}; })},
        {"zero width", with([](Info& i) { i.width = 0; })},
        {"negative width", with([](Info& i) { i.width = -4; })},
        {"zero height", with([](Info& i) { i.height = 0; })},
        {"width 32768", with([](Info& i) { i.width = 32768; })},
        {"height 32768", with([](Info& i) { i.height = 32768; })},
        {"height -32768", with([](Info& i) { i.height = -32768; })},
        {"lowest height", with([](Info& i) { i.height = INT32_MIN; })},
        {"too many pixels", with([](Info& i) { i.width = 32767; i.height = 32767; })},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Bitmap::fromDib(c.info.bytes(), Bytes(64, 0))) << c.name;

    Bytes cut = paletted(8, 4, 4, {W}).bytes();
    cut.resize(39);
    EXPECT_FALSE(Bitmap::fromDib(cut, Bytes(16, 0))) << "record shorter than a header";
    Bytes claimsMore = paletted(8, 4, 4, {}).bytes();
    // The size is overwritten in the finished record because setting headerSize would make bytes()
    // lengthen the record to match.
    put32(claimsMore, 0, 108);
    EXPECT_FALSE(Bitmap::fromDib(claimsMore, Bytes(16, 0))) << "header larger than the record";
}

TEST(DibDecoder, LargestSidesAreAccepted)
{
    // No pixel data is needed, since missing pixels are black rather than a reason to refuse. The
    // tall picture uses a negative height, and its size must still come out positive.
    const auto wide = Bitmap::fromDib(paletted(8, 32767, 1, {W}).bytes(), {});
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size(), (platform::Size{32767, 1}));
    const auto tall = Bitmap::fromDib(paletted(1, 1, -32767, {W}).bytes(), {});
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->size(), (platform::Size{1, 32767}));
}

// Compression 1 goes with 8-bit indices and compression 2 with 4-bit ones. Indices 0 to 5 stand
// for K, R, G, B, W and Y, which makes the encoded data readable as colours.
Info rle(std::uint32_t compression, int width, int height)
{
    Info info = paletted(compression == 1 ? 8 : 4, width, height, {K, R, G, B, W, Y});
    info.compression = compression;
    return info;
}

// A run-length case: the picture's size, the encoded data, and the rows it must give, top first.
struct RleCase {
    const char* name;
    int width, height;
    Bytes data;
    Rows expected;
};

TEST(DibDecoder, Rle8RunsDrawTheirRowsBottomUp)
{
    // A pair is a count and an index. A count of 0 is an escape: 0 ends the line, 1 ends the
    // bitmap, 2 is followed by a move right and up, and 3 or more is a number of literal indices
    // padded to an even length. In the delta case, after one R at column 0, the move (2, 1) goes
    // from column 1 to column 3 one row higher, where G lands.
    const RleCase cases[] = {
        {"encoded runs and line ends", 4, 2, {2, 1, 2, 2, 0, 0, 4, 3, 0, 1}, {{B, B, B, B}, {R, R, G, G}}},
        {"absolute run, odd length padded", 4, 2, {0, 3, 4, 5, 1, 0xEE, 1, 3, 0, 0, 1, 2, 0, 1},
            {{G, K, K, K}, {W, Y, R, B}}},
        {"early line end leaves black", 4, 2, {1, 4, 0, 0, 1, 5, 0, 1}, {{Y, K, K, K}, {W, K, K, K}}},
        {"delta moves right and up", 4, 3, {1, 1, 0, 2, 2, 1, 1, 2, 0, 0, 0, 2, 3, 0, 1, 3, 0, 1},
            {{K, K, K, B}, {K, K, K, G}, {R, K, K, K}}},
        {"end of bitmap stops", 2, 2, {2, 1, 0, 1, 2, 2}, {{K, K}, {R, R}}},
        {"run past the row's end is cut, not wrapped", 3, 2, {5, 1, 1, 2, 0, 0, 1, 3, 0, 1},
            {{B, K, K}, {R, R, R}}},
        {"absolute run past the row's end is cut", 2, 1, {0, 4, 1, 2, 3, 4, 1, 5}, {{R, G}}},
        {"rows past the top are ignored", 1, 1, {1, 1, 0, 0, 1, 2, 0, 0, 1, 3}, {{R}}},
        {"delta past the top ends it", 2, 2, {0, 2, 0, 5, 1, 1}, {{K, K}, {K, K}}},
        {"data that stops mid-run", 4, 1, {0, 4, 1, 2}, {{R, G, K, K}}},
        {"data that stops mid-pair", 2, 1, {1, 1, 2}, {{R, K}}},
        {"delta cut short", 2, 1, {1, 1, 0, 2, 1}, {{R, K}}},
    };
    for (const RleCase& c : cases)
        EXPECT_EQ(decoded(rle(1, c.width, c.height), c.data), c.expected) << c.name;
}

TEST(DibDecoder, Rle4RunsAlternateTheirNibbles)
{
    // The count is in pixels, not bytes: 5 with 0x12 gives 1, 2, 1, 2, 1. Literal runs take half
    // the count in bytes, rounded up, and then a pad if that is odd. After the run of 7 is cut at
    // the row's end, the next pair still belongs to the same row, so the row above stays black.
    const RleCase cases[] = {
        {"encoded run alternates", 5, 1, {5, 0x12, 0, 1}, {{R, G, R, G, R}}},
        {"absolute run of 3 nibbles: 2 bytes, no pad", 4, 1, {0, 3, 0x34, 0x50, 1, 0x11, 0, 1}, {{B, W, Y, R}}},
        {"absolute run of 5 nibbles: 3 bytes and a pad", 6, 1, {0, 5, 0x12, 0x34, 0x50, 0xEE, 1, 0x22, 0, 1},
            {{R, G, B, W, Y, G}}},
        {"line end and delta", 3, 2, {1, 0x10, 0, 0, 0, 2, 2, 0, 1, 0x30, 0, 1}, {{K, K, B}, {R, K, K}}},
        {"run past the row's end is cut", 2, 2, {7, 0x12, 1, 0x30, 0, 1}, {{K, K}, {R, G}}},
        {"absolute run cut by the end of the data", 4, 1, {0, 6, 0x12}, {{R, G, K, K}}},
    };
    for (const RleCase& c : cases)
        EXPECT_EQ(decoded(rle(2, c.width, c.height), c.data), c.expected) << c.name;
}

}
