/*
 * Tests how BMP bytes become an image block and a palette, and which problem is named when they
 * cannot. Most tests build a file from a recipe, patch header fields by byte offset where a recipe
 * cannot express the damage, and load it from memory; others write it to a temporary folder and
 * load it by path and offset, the offset being where the picture starts inside a saver file. The
 * block checked throughout is the picture less its 14-byte file header, so sizes and comparisons
 * are shifted by 14. The last tests cover how much of a file is read and which kinds of path are
 * refused.
 */
#include "image/ImageLoader.h"
#include "platform/system/LittleEndian.h"
#include "saverfile/SaverFileLayout.h"
#include "support/TestSupport.h"
#include "unit/test_image_bmp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;
using bmptest::BmpRecipe;
using bmptest::makeBmp;

namespace {

// The loader fills the palette through a reference while it returns the image, so both are kept
// together for tests that check the two against each other.
struct Loaded {
    LoadOutcome outcome;
    PaletteBuffer palette;
};

// Goes through fromFileBytes and so needs no file on disk. The palette is moved out only after the
// loader has filled it.
Loaded loadBytes(const std::vector<std::uint8_t>& file)
{
    auto palette = PaletteBuffer::allocate();
    EXPECT_TRUE(palette);
    auto outcome = ImageLoader::fromFileBytes(file, *palette);
    return {std::move(outcome), std::move(*palette)};
}

ImageProblem problemOf(const std::vector<std::uint8_t>& file) { return loadBytes(file).outcome.problem; }

// Takes the file by value, so the caller's copy stays intact and calls can be nested to change two
// fields of one file.
std::vector<std::uint8_t> withU32(std::vector<std::uint8_t> file, std::size_t at, std::uint32_t value)
{
    bmptest::put32(file, at, value);
    return file;
}

std::vector<std::uint8_t> withU16(std::vector<std::uint8_t> file, std::size_t at, std::uint16_t value)
{
    bmptest::put16(file, at, value);
    return file;
}

}

// Reads the picture that follows the executable part of the master saver. The offset comes from
// the saver's own layout, and the remaining figures follow from a 290 by 78 picture of 4 bits per
// pixel.
TEST(ImageLoader, TheBuiltInPictureOfTheMasterSaverHasTheExpectedFacts)
{
    const auto master = testsupport::masterPath();
    const auto layout = SaverFileLayout::readFrom(master.string());
    ASSERT_TRUE(layout);
    auto palette = PaletteBuffer::allocate();
    ASSERT_TRUE(palette);
    auto outcome = ImageLoader::LoadImage(master.string(), layout->imageTailOffset(), *palette);
    ASSERT_TRUE(outcome.image) << describe(outcome.problem);
    const SourceImage& image = *outcome.image;
    EXPECT_EQ(image.imageWidth(), 290);
    EXPECT_EQ(image.imageHeight(), 78);
    EXPECT_EQ(image.bitCount(), 4);
    EXPECT_EQ(image.colourCount(), 16u);
    // The 40-byte header and 16 colours of 4 bytes: 40 + 64 = 104.
    EXPECT_EQ(image.headerSize(), 104u);
    // 290 pixels at two to a byte take 145 bytes, padded to the next multiple of 4, which is 148.
    EXPECT_EQ(image.rowStride(), 148u);
    EXPECT_EQ(image.bytesPerPixel(), 1);
    EXPECT_FALSE(image.isTooLarge());
    EXPECT_TRUE(image.holdsAllRows());
    EXPECT_TRUE(image.makeBitmap());

    // The palette record: version 0x300, 16 entries, red-green-blue from the table's
    // blue-green-red, every flags byte PC_NOCOLLAPSE.
    const auto record = palette->record();
    EXPECT_EQ(platform::readU16(record, 0), 0x300);
    EXPECT_EQ(platform::readU16(record, 2), 16);
    const auto table = image.colourTable();
    // Entries start at byte 4 of the record and are 4 bytes wide. For i = 1 the red at record byte
    // 8 must equal table byte 6, and the blue at record byte 10 must equal table byte 4.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(record[4 + 4 * i], table[4 * i + 2]);
        EXPECT_EQ(record[5 + 4 * i], table[4 * i + 1]);
        EXPECT_EQ(record[6 + 4 * i], table[4 * i]);
        EXPECT_EQ(record[7 + 4 * i], 4);
    }
    // The block is the image tail less its file header, pixel rows straight after the table.
    const auto tail = testsupport::readFile(master);
    // The sizes must agree before the comparison below, which would otherwise read past the
    // shorter buffer. Here both are 104 + 78 * 148 = 11648.
    ASSERT_EQ(image.blockSize(), tail.size() - layout->imageTailOffset() - 14);
    EXPECT_EQ(0, std::memcmp(image.block().data(), tail.data() + layout->imageTailOffset() + 14, image.blockSize()));
}

// Three failures at successive stages: the path does not open, nothing is left to read at the
// offset, and the bytes read do not start with the bitmap signature.
TEST(ImageLoader, FilesThatCannotBeReadAreMissing)
{
    testsupport::TempDir dir;
    auto palette = PaletteBuffer::allocate();
    ASSERT_TRUE(palette);
    EXPECT_EQ(ImageLoader::LoadImage((dir / "absent.bmp").string(), 0, *palette).problem, ImageProblem::CannotOpen);

    // A saver file that ends where its executable part ends carries no image.
    const auto master = testsupport::readFile(testsupport::masterPath());
    const auto layout = SaverFileLayout::readFrom(testsupport::masterPath().string());
    ASSERT_TRUE(layout);
    // The copy stops exactly at the tail offset, so the file opens but has 0 bytes from there on;
    // that must be told apart from a file that cannot be opened.
    std::vector<std::uint8_t> bare(master.begin(), master.begin() + layout->imageTailOffset());
    testsupport::writeFile(dir / "bare", bare);
    EXPECT_EQ(ImageLoader::LoadImage((dir / "bare").string(), layout->imageTailOffset(), *palette).problem,
        ImageProblem::TooShort);

    auto notBitmap = makeBmp(BmpRecipe{});
    // Only the first signature byte changes, so "BM" becomes "MM" and the rest would still load.
    notBitmap[0] = 'M';
    testsupport::writeFile(dir / "text.bmp", notBitmap);
    EXPECT_EQ(ImageLoader::LoadImage((dir / "text.bmp").string(), 0, *palette).problem, ImageProblem::NotABitmap);
}

TEST(ImageLoader, ReadsLargeFilesWholeInChunks)
{
    // Over 3 chunks of 16384 bytes, with a partial last one.
    BmpRecipe recipe = bmptest::recipe(250, 200, 8);
    // The value changes along both axes, so a chunk dropped, repeated or put in the wrong place
    // shows up in the byte comparison.
    recipe.pixel = [](int x, int y) { return std::uint32_t((x * 7 + y * 13) & 0xFF); };
    const auto file = makeBmp(recipe);
    // Guards the premise of the test: a larger ChunkSize would leave fewer chunks than are meant
    // to be joined. Rows of 250 pixels are padded to 252 bytes, so 200 of them alone take 50400
    // bytes against 49152.
    ASSERT_GT(file.size(), 3 * ImageLoader::ChunkSize);
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "big.bmp", file);
    auto palette = PaletteBuffer::allocate();
    auto outcome = ImageLoader::LoadImage((dir / "big.bmp").string(), 0, *palette);
    ASSERT_TRUE(outcome.image);
    ASSERT_EQ(outcome.image->blockSize(), file.size() - 14);
    EXPECT_EQ(0, std::memcmp(outcome.image->block().data(), file.data() + 14, file.size() - 14));
}

// Each case starts from one file that loads and spoils one thing in it, so the problem reported
// can only come from that change. The top-down RLE8 case needs two changes, because neither the
// compression nor the negative height is refused for that reason alone.
TEST(ImageLoader, RefusesWhatItCannotShow)
{
    const auto good = makeBmp(bmptest::recipe(8, 4, 8));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        ImageProblem expected;
    };
    // The patched offsets count from the start of the file: 10 is where the pixels start, 14 the
    // header size, 18 the width, 22 the height, 28 the bit count, 30 the compression and 46 the
    // colours used. The cuts fall just inside what they break: 13 bytes is one short of a file
    // header, and 30 leaves 16 of the 40 header bytes. The gap case moves the pixels 4 bytes
    // beyond the end of the colour table at 1078.
    const Case cases[] = {
        {"no file header", std::vector<std::uint8_t>(good.begin(), good.begin() + 13), ImageProblem::TooShort},
        {"not BM", withU16(good, 0, 0x4142), ImageProblem::NotABitmap},
        {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 30), ImageProblem::TruncatedHeader},
        {"colour table cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 14 + 40 + 100),
            ImageProblem::TruncatedHeader},
        {"OS/2 12-byte header", withU32(good, 14, 12), ImageProblem::UnsupportedHeader},
        {"OS/2 64-byte header", withU32(good, 14, 64), ImageProblem::UnsupportedHeader},
        {"width 0", withU32(good, 18, 0), ImageProblem::BadDimensions},
        {"negative width", withU32(good, 18, std::uint32_t(-8)), ImageProblem::BadDimensions},
        {"width 32768", withU32(good, 18, 32768), ImageProblem::BadDimensions},
        {"height 32768", withU32(good, 22, 32768), ImageProblem::BadDimensions},
        {"height -32768", withU32(good, 22, std::uint32_t(-32768)), ImageProblem::BadDimensions},
        {"height 0", withU32(good, 22, 0), ImageProblem::BadDimensions},
        {"2 bits per pixel", withU16(good, 28, 2), ImageProblem::UnsupportedBitCount},
        {"64 bits per pixel", withU16(good, 28, 64), ImageProblem::UnsupportedBitCount},
        {"JPEG inside", withU32(good, 30, 4), ImageProblem::UnsupportedCompression},
        {"PNG inside", withU32(good, 30, 5), ImageProblem::UnsupportedCompression},
        {"RLE4 on 8 bits", withU32(good, 30, 2), ImageProblem::CompressionMismatch},
        {"bit fields on 8 bits", withU32(good, 30, 3), ImageProblem::CompressionMismatch},
        {"top-down RLE8", withU32(withU32(good, 30, 1), 22, std::uint32_t(-4)), ImageProblem::TopDownCompressed},
        {"500 colours used", withU32(good, 46, 500), ImageProblem::TooManyColours},
        {"rows after a gap", withU32(good, 10, 14 + 40 + 1024 + 4), ImageProblem::PixelsNotAfterColourTable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(problemOf(c.file), c.expected) << c.what;
}

// A colours-used field of 0 stands for the full table of the bit count, such as 256 entries for 8
// bits, and for no table at 24 bits. A compressed image is marked by setting its colour count to
// 3, so an uncompressed image with 3 colours ends up with the same count.
TEST(ImageLoader, ColourCountFollowsColoursUsedAndBitCount)
{
    struct Case {
        std::uint16_t bits;
        std::optional<std::uint32_t> coloursUsed;
        // Kept apart from coloursUsed because the table is still present in full when that field
        // is 0.
        std::size_t tableEntries;
        std::uint32_t compression;
        std::uint32_t expected; // after the compressed marker
    };
    // 499 is the largest count accepted here; 500 is refused in the test above. The last case
    // shows that a 24-bit image may carry a palette too.
    const Case cases[] = {
        {1, 0, 2, 0, 2},
        {4, 0, 16, 0, 16},
        {8, 0, 256, 0, 256},
        {24, 0, 0, 0, 0},
        {8, 2, 2, 0, 2},      // black-and-white by its count
        {8, 3, 3, 0, 3},      // counts as compressed
        {8, 499, 499, 0, 499},
        {8, 0, 256, 1, 3},    // RLE8: the compressed marker
        {4, 0, 16, 2, 3},     // RLE4
        {24, 256, 256, 0, 256},
    };
    for (const Case& c : cases) {
        BmpRecipe recipe = bmptest::recipe(6, 3, c.bits);
        recipe.compression = c.compression;
        recipe.coloursUsed = c.coloursUsed;
        // One colour fills the whole table, since only the number of entries matters here.
        recipe.colours.assign(c.tableEntries, 0x102030);
        if (c.compression != 0)
            recipe.rawBits = {0, 1}; // end of bitmap
        auto loaded = loadBytes(makeBmp(recipe));
        ASSERT_TRUE(loaded.outcome.image) << c.bits << " bits, " << describe(loaded.outcome.problem);
        SourceImage& image = *loaded.outcome.image;
        EXPECT_EQ(image.headerSize(), 40 + 4 * c.tableEntries);
        // The palette keeps the real number of entries even for the RLE cases, where the image's
        // own count becomes 3 once the marker is applied.
        EXPECT_EQ(loaded.palette.entryCount(), c.tableEntries);
        image.applyCompressedMarker();
        EXPECT_EQ(image.colourCount(), c.expected) << c.bits << " bits, " << c.tableEntries << " colours";
    }
}

// Up to 8 bits the stride is the bytes needed for the pixels, padded to a multiple of 4: 9 pixels
// of 4 bits take 5 bytes and so 8. At 24 bits it is three bytes a pixel padded the same way: 5
// pixels take 15 and so 16.
TEST(ImageLoader, RowStrideByBitCount)
{
    struct Case {
        std::int32_t width;
        std::uint16_t bits;
        std::uint32_t stride;
    };
    const Case cases[] = {
        {290, 4, 148}, {1, 4, 4}, {8, 4, 4}, {9, 4, 8}, {1, 8, 4}, {5, 8, 8}, {127, 8, 128},
        {1, 24, 4}, {5, 24, 16}, {127, 24, 384}, {32767, 24, 98304}, // wider than 16 bits can count
        {127, 1, 128},                                                // 1 bit: the width rounded up, never used
        {5, 16, 8}, {3, 32, 4},                                       // as one byte a pixel, never used either
    };
    for (const Case& c : cases) {
        BmpRecipe recipe = bmptest::recipe(c.width, 1, c.bits);
        recipe.pixel = [](int, int) { return 0u; };
        auto loaded = loadBytes(makeBmp(recipe));
        ASSERT_TRUE(loaded.outcome.image);
        EXPECT_EQ(loaded.outcome.image->rowStride(), c.stride) << c.width << " x " << c.bits << " bits";
    }
}

// The limit is on width times height and is inclusive: 400 x 250 is exactly 100000 and passes,
// while 11 x 9091 is 100001 and does not. A picture over the limit still loads; only isTooLarge()
// tells.
TEST(ImageLoader, TooLargeAbove100000Pixels)
{
    struct Case {
        std::int32_t width, height;
        bool tooLarge;
    };
    const Case cases[] = {{400, 250, false}, {4, 25000, false}, {11, 9091, true}, {401, 250, true},
        {400, 251, true}, {32767, 32767, true}, {40000, 1, true}};
    for (const Case& c : cases) {
        // The header alone: a file this size need not hold its rows to be judged.
        BmpRecipe recipe = bmptest::recipe(std::min(c.width, 32767), c.height, 8);
        recipe.rawBits = {0};
        auto file = makeBmp(recipe);
        // The recipe was held to 32767, so the width of the case goes in here. This matters only
        // for 40000, which is refused for its dimensions before there is an image to judge.
        bmptest::put32(file, 18, std::uint32_t(c.width));
        auto loaded = loadBytes(file);
        if (c.width > 32767) {
            EXPECT_EQ(loaded.outcome.problem, ImageProblem::BadDimensions);
            continue;
        }
        ASSERT_TRUE(loaded.outcome.image);
        EXPECT_EQ(loaded.outcome.image->isTooLarge(), c.tooLarge) << c.width << " x " << c.height;
    }
}

// A file cut inside its rows still gives a block of full size, with the missing bytes as zeros, so
// code that walks the rows needs no check of its own.
TEST(ImageLoader, TruncatedRowsAreZeroAndNeverReadPastTheBlock)
{
    BmpRecipe recipe = bmptest::recipe(30, 20, 24);
    // The smallest value is 0x010101 and the largest factor is 49, so no colour byte of a real
    // pixel is 0 and the zeros after the cut cannot be mistaken for picture data.
    recipe.pixel = [](int x, int y) { return 0x010101u * std::uint32_t(1 + x + y); };
    const auto whole = makeBmp(recipe);
    // A row is 30 * 3 = 90 bytes, padded to 92. Of 20 rows this leaves 14 whole ones and 85 bytes
    // of the next.
    const std::size_t cut = whole.size() - 5 * 92 - 7; // the last 5 rows and a bit of another
    auto loaded = loadBytes(std::vector<std::uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(cut)));
    ASSERT_TRUE(loaded.outcome.image);
    const SourceImage& image = *loaded.outcome.image;
    EXPECT_TRUE(image.holdsAllRows());
    EXPECT_EQ(image.blockSize(), whole.size() - 14);
    EXPECT_EQ(0, std::memcmp(image.block().data(), whole.data() + 14, cut - 14));
    // Starts at the first byte the file did not supply; the block has no file header, hence the 14
    // less.
    for (std::size_t i = cut - 14; i < image.blockSize(); ++i)
        ASSERT_EQ(image.block()[i], 0) << i;
}

// The same picture is stored in both row orders and must give identical bits, so later code meets
// one order only.
TEST(ImageLoader, TopDownRowsAreTurnedBottomUp)
{
    for (std::uint16_t bits : {4, 8, 24, 32}) {
        BmpRecipe recipe = bmptest::recipe(7, 5, bits);
        // The largest sum is 6 + 2 * 4 = 14, which fits a 4-bit pixel. Multiplied for 24 and 32
        // bits, the three colour bytes reach at most 42, 70 and 98, so none carries into the next.
        recipe.pixel = [bits](int x, int y) { return std::uint32_t(x + 2 * y) * (bits > 8 ? 0x030507u : 1u); };
        auto bottomUp = loadBytes(makeBmp(recipe));
        recipe.topDown = true;
        auto topDown = loadBytes(makeBmp(recipe));
        ASSERT_TRUE(bottomUp.outcome.image && topDown.outcome.image);
        // The file stores the height as -5; the turned image must carry the positive one, or its
        // rows would be read upside down.
        EXPECT_EQ(topDown.outcome.image->heightField(), 5);
        const auto a = bottomUp.outcome.image->bits(), b = topDown.outcome.image->bits();
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size())) << bits << " bits";
    }
}

TEST(ImageLoader, LaterHeaderFormsKeepTheirColourTableAfterTheHeader)
{
    for (std::uint32_t headerSize : {52u, 56u, 108u, 124u}) {
        BmpRecipe recipe = bmptest::recipe(5, 3, 8);
        recipe.infoHeaderSize = headerSize;
        // All nine bytes differ, so a table read from the wrong offset or with red and blue
        // swapped gives other values.
        recipe.colours = {0x112233, 0x445566, 0x778899};
        auto loaded = loadBytes(makeBmp(recipe));
        ASSERT_TRUE(loaded.outcome.image) << headerSize;
        const SourceImage& image = *loaded.outcome.image;
        // Three colours add 12 bytes to whichever header is used, so 52 gives 64 and 124 gives
        // 136.
        EXPECT_EQ(image.headerSize(), headerSize + 12);
        const auto record = loaded.palette.record();
        EXPECT_EQ(platform::readU16(record, 2), 3);
        // Entry 1 starts at byte 8 of the record, after the 4 leading bytes and entry 0, and holds
        // 0x445566 in red, green, blue order.
        EXPECT_EQ(record[4 + 4], 0x44);
        EXPECT_EQ(record[5 + 4], 0x55);
        EXPECT_EQ(record[6 + 4], 0x66);
    }
}

// Run data is not a reason to refuse a file: each broken stream must still give an image and a
// bitmap of the full 10 by 4 size. Both decoders get the same bytes, which they read differently,
// as one byte names a single colour in RLE8 and two in RLE4.
TEST(ImageLoader, RleThatRunsPastItsRowsStillShowsAsACompressedImage)
{
    const std::vector<std::vector<std::uint8_t>> streams = {
        {200, 5, 0, 0, 200, 6},                 // runs longer than a row, no end of bitmap
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 1}, // more ends of line than rows
        {0, 2, 250, 250, 3, 7},                 // a delta far past the corner
        {0, 40, 1, 2, 3},                       // an absolute run cut by the file's end
        {5},                                    // a count without its colour
    };
    for (const auto& rle : streams) {
        for (std::uint16_t bits : {4, 8}) {
            BmpRecipe recipe = bmptest::recipe(10, 4, bits);
            recipe.compression = bits == 8 ? 1 : 2;
            recipe.rawBits = rle;
            auto loaded = loadBytes(makeBmp(recipe));
            ASSERT_TRUE(loaded.outcome.image) << describe(loaded.outcome.problem);
            SourceImage& image = *loaded.outcome.image;
            const auto bitmap = image.makeBitmap();
            ASSERT_TRUE(bitmap);
            EXPECT_EQ(bitmap->size(), (platform::Size{10, 4}));
            image.applyCompressedMarker();
            EXPECT_TRUE(image.isMarkedCompressed());
        }
    }
}

// A saver file may carry anything after its picture, and a picture file anything after its
// rows: only the picture's own extent is read (3 GB appended once took 3.1 GB and 8 s, and with
// 30 GB the intact picture was not found).
TEST(ImageLoader, ThePictureIsReadToItsOwnExtentNotToTheEndOfTheFile)
{
    testsupport::TempDir dir;
    const auto layout = SaverFileLayout::readFrom(testsupport::masterPath().string());
    ASSERT_TRUE(layout);
    const auto saver = dir / "appended.scr";
    // The test resizes this file, so it works on a copy of the master.
    std::filesystem::copy_file(testsupport::masterPath(), saver);
    const auto masterSize = std::filesystem::file_size(saver);
    auto palette = PaletteBuffer::allocate();
    ASSERT_TRUE(palette);
    // Sparse: the appended gigabytes take no room on the disk.
    for (const std::uint64_t appended : {std::uint64_t(3) << 30, std::uint64_t(30) << 30}) {
        SCOPED_TRACE(appended >> 30);
        // The size is counted from the master's own each time, so the second round has 30 GB after
        // the picture and not 33.
        std::filesystem::resize_file(saver, masterSize + appended);
        auto outcome = ImageLoader::LoadImage(saver.string(), layout->imageTailOffset(), *palette);
        ASSERT_TRUE(outcome.image) << describe(outcome.problem);
        // The picture takes 14 + 40 + 16 * 4 + 78 * 148 = 11662 bytes, and the block leaves out
        // the first 14.
        EXPECT_EQ(outcome.image->blockSize(), 11662u - 14);
        EXPECT_EQ(outcome.image->imageWidth(), 290);
    }

    auto file = makeBmp(bmptest::recipe(8, 4, 8));
    const std::size_t pictureSize = file.size();
    file.resize(pictureSize + 100000, 0xEE);
    testsupport::writeFile(dir / "trailing.bmp", file);
    auto outcome = ImageLoader::LoadImage((dir / "trailing.bmp").string(), 0, *palette);
    ASSERT_TRUE(outcome.image);
    EXPECT_EQ(outcome.image->blockSize(), pictureSize - 14);
    // Bytes handed over in memory are trimmed to the same extent as a file read by path.
    EXPECT_EQ(loadBytes(file).outcome.image->blockSize(), pictureSize - 14);
}

// The extent is what the headers claim, held to the bytes available and to a fixed ceiling. When
// the headers cannot be believed it is still enough to name the reason for refusing them.
TEST(ImageLoader, APicturesExtentComesFromItsHeadersBoundedByTheFile)
{
    // Large enough that the file's size never decides the extent in the cases that use it.
    constexpr std::uint64_t Huge = std::uint64_t(1) << 40;
    // What the loader needs to see to refuse a header: the largest header and colour table.
    constexpr std::uint64_t Refusable = 14 + 124 + 4 * 499;
    const auto plain = makeBmp(bmptest::recipe(8, 4, 8));          // 14 + 40 + 1024 + 4 rows of 8
    auto rle = bmptest::recipe(8, 4, 8);
    rle.compression = 1;
    rle.rawBits = {0, 1};
    const auto compressed = makeBmp(rle);
    auto gap = bmptest::recipe(8, 4, 24);
    gap.pixelOffset = 14 + 40 + 100;
    auto largest = bmptest::recipe(1, 1, 32);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> head;
        std::uint64_t available;
        std::uint64_t extent;
    };
    // The RLE bound takes the worst packing: 8 runs of one pixel at 2 bytes each, 2 bytes to end
    // the line, and 2 more to end the bitmap. That is 4 * 18 + 2 = 74 bytes after the table. The
    // ceiling case claims 32767 x 32767 pixels of 4 bytes, nearly 4.3 GB.
    const Case cases[] = {
        {"rows end the picture", plain, Huge, plain.size()},
        {"a file cut inside its rows", plain, plain.size() - 5, plain.size() - 5},
        {"RLE: the most its runs can take", compressed, Huge, 14 + 40 + 1024 + 4 * (2 * 8 + 2) + 2},
        {"rows after a gap", makeBmp(gap), Huge, 14 + 40 + 100 + 4 * 24},
        {"the largest header claims stop at the ceiling", withU32(withU32(makeBmp(largest), 18, 32767), 22, 32767), Huge,
            ImageLoader::MaxPictureBytes},
        {"not a bitmap", withU16(plain, 0, 0x4142), Huge, Refusable},
        {"an unknown header", withU32(plain, 14, 64), Huge, Refusable},
        {"nonsense dimensions", withU32(plain, 18, 0), Huge, Refusable},
        {"a head too short to tell", std::vector<std::uint8_t>(plain.begin(), plain.begin() + 20), 20, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Some heads are shorter than ExtentHeadSize, the last being 20 bytes, and first() must
        // not be asked for more than there are.
        const auto head = std::span(c.head).first(std::min(c.head.size(), ImageLoader::ExtentHeadSize));
        EXPECT_EQ(ImageLoader::pictureExtent(head, c.available), c.extent);
    }
    // The pixel count is multiplied as a 64-bit value so that the product cannot wrap.
    EXPECT_GE(ImageLoader::MaxPictureBytes, 2 * std::uint64_t(platform::DibDecoder::MaxPixels) * 4)
        << "well above the largest picture the saver can show";
}

// A pipe would block the open for ever, a device never ends; neither is a picture.
TEST(ImageLoader, PipesDevicesAndFoldersAreNoPictures)
{
    testsupport::TempDir dir;
    const auto fifo = dir / "fifo.bmp";
    // Nothing opens the other end of this pipe, so a loader that opened it in blocking mode would
    // hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto palette = PaletteBuffer::allocate();
    ASSERT_TRUE(palette);
    for (const std::string& path : {fifo.string(), std::string("/dev/zero"), dir.path().string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ImageLoader::LoadImage(path, 0, *palette).problem, ImageProblem::NotARegularFile);
    }
}
