// Pictures as people have them (PNG, JPEG, GIF, WebP), written by ImageMagick here, turned into
// the bitmap a saver carries and compared pixel for pixel with Qt's own decoding of the file.

#include "support/PictureFiles.h"

#include "image/ChosenPicture.h"
#include "image/ImageLoader.h"
#include "platform/imaging/PictureReader.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

using namespace vantrel;
using picturetest::Decoded;
using picturetest::pictures;
using testsupport::Bytes;

namespace {

// Why a file was refused; nothing when it was not.
template <typename T>
std::string problemOf(const platform::Result<T>& result)
{
    return result ? std::string() : result.error().message;
}

struct Case {
    const char* file;
    int bits;         // of the bitmap it becomes
    int width, height; // as shown, the camera's orientation applied
};

const Case cases[] = {
    {"rgb24.png", 24, 64, 48},
    {"alpha.png", 24, 64, 48},
    {"palette.png", 8, 64, 48},
    {"palette-alpha.png", 8, 64, 48},
    {"grey.png", 8, 64, 48},
    {"grey16.png", 8, 64, 48},
    {"baseline.jpg", 24, 64, 48},
    {"progressive.jpg", 24, 64, 48},
    {"rotated.jpg", 24, 48, 64},
    {"picture.gif", 8, 64, 48},
    {"transparent.gif", 8, 64, 48},
    {"picture.webp", 24, 64, 48},
    {"alpha.webp", 24, 64, 48},
};

// Qt's colour laid over the background, computed apart from the code under test.
std::uint32_t over(QRgb colour, vantrel::BackgroundColor background)
{
    const double alpha = qAlpha(colour) / 255.0;
    auto mix = [&](int c, int b) { return std::uint32_t(std::lround(c * alpha + b * (1 - alpha))); };
    return 0xFF000000u | mix(qRed(colour), background.red) << 16 | mix(qGreen(colour), background.green) << 8
        | mix(qBlue(colour), background.blue);
}

QImage qtDecoding(const std::filesystem::path& path)
{
    QImageReader reader(QString::fromStdString(path.string()));
    reader.setAutoTransform(true);
    return reader.read();
}

}

TEST(Pictures, EachBecomesTheBitmapOfQtsOwnDecodingOverTheBackground)
{
    const vantrel::BackgroundColor backgrounds[] = {{192, 192, 192}, {10, 200, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = pictures() / c.file;
        const QImage expected = qtDecoding(path);
        ASSERT_FALSE(expected.isNull());
        auto opened = ChosenPicture::open(path.string());
        ASSERT_TRUE(opened) << problemOf(opened);
        EXPECT_EQ(opened->offer(), ChosenPicture::Offer::None);
        for (const auto& background : backgrounds) {
            const auto file = opened->bitmapFor(background);
            ASSERT_TRUE(file);
            const Decoded bitmap = picturetest::decode(*file);
            ASSERT_TRUE(bitmap.pixels) << describe(bitmap.problem);
            EXPECT_EQ(bitmap.bits, c.bits);
            EXPECT_TRUE(bitmap.turnable);
            ASSERT_EQ(bitmap.pixels->width(), c.width);
            ASSERT_EQ(bitmap.pixels->height(), c.height);
            int wrong = 0;
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    if (bitmap.pixels->pixel(x, y) != over(expected.pixel(x, y), background) && wrong++ < 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << bitmap.pixels->pixel(x, y)
                                      << " for Qt's " << expected.pixel(x, y);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(Pictures, APalettePictureKeepsItsColoursAndIndices)
{
    const auto path = pictures() / "palette-alpha.png";
    const QImage expected = qtDecoding(path);
    ASSERT_EQ(expected.format(), QImage::Format_Indexed8);
    const vantrel::BackgroundColor background{1, 2, 3};
    const auto file = ChosenPicture::open(path.string())->bitmapFor(background);
    ASSERT_TRUE(file);
    auto palette = PaletteBuffer::allocate();
    const auto loaded = ImageLoader::fromFileBytes(*file, *palette);
    ASSERT_TRUE(loaded.image);
    const SourceImage& image = *loaded.image;
    ASSERT_EQ(image.bitCount(), 8);
    // The picture's own colours, in its order (the transparent one as the background); the
    // background is among them, for the effects' edges.
    const auto table = image.colourTable();
    ASSERT_GE(image.colourCount(), std::uint32_t(expected.colorCount()));
    ASSERT_LE(image.colourCount(), std::uint32_t(expected.colorCount() + 1));
    for (int i = 0; i < expected.colorCount(); ++i) {
        const std::uint32_t colour = over(expected.color(i), background);
        EXPECT_EQ(table[std::size_t(4 * i) + 2], (colour >> 16) & 0xFF) << i;
        EXPECT_EQ(table[std::size_t(4 * i) + 1], (colour >> 8) & 0xFF) << i;
        EXPECT_EQ(table[std::size_t(4 * i)], colour & 0xFF) << i;
    }
    bool backgroundFound = false;
    for (std::size_t i = 0; i < image.colourCount(); ++i)
        backgroundFound = backgroundFound || (table[4 * i + 2] == 1 && table[4 * i + 1] == 2 && table[4 * i] == 3);
    EXPECT_TRUE(backgroundFound);
    for (int y = 0; y < expected.height(); ++y) {
        const std::uint8_t* row = image.pixelRows() + std::size_t(expected.height() - 1 - y) * image.rowStride();
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(row[x], expected.pixelIndex(x, y)) << x << "," << y;
    }
}

// The files themselves are in the shared list of bad pictures, below: here what is no file.
TEST(Pictures, ABadPictureIsRefusedWithWhatIsWrong)
{
    EXPECT_NE(problemOf(ChosenPicture::open("/dev/zero")).find("not a regular file"), std::string::npos);
    EXPECT_FALSE(ChosenPicture::open((pictures() / "missing.png").string()));
}

// The reader's refusals: the system's own, with its error number, and its own findings.
TEST(Pictures, TheReaderSaysWhyAFileGivesNoPicture)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "notes.png", Bytes{'n', 'o', 't', 'e', 's', '\n'});
    const struct {
        std::string path;
        int code;
        const char* says;
    } refusals[] = {
        {(dir / "missing.png").string(), ENOENT, "No such file"},
        {"/dev/zero", EINVAL, "not a regular file"},
        {(dir / "notes.png").string(), 0, "it is not a picture this program can read"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.path);
        const auto read = platform::PictureReader::read(r.path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().code, r.code);
        EXPECT_NE(read.error().message.find(r.says), std::string::npos) << read.error().message;
    }
}

TEST(Pictures, APictureCutShortOrLyingIsRefusedWithWhatIsWrong)
{
    testsupport::TempDir dir;
    for (const auto& b : picturetest::badPictures()) {
        SCOPED_TRACE(b.name);
        testsupport::writeFile(dir / b.name, b.bytes);
        const auto opened = ChosenPicture::open((dir / b.name).string());
        EXPECT_FALSE(opened);
        EXPECT_NE(problemOf(opened).find(b.says), std::string::npos) << problemOf(opened);
    }
}

// What holds no pixel may be missing: the padding of a bitmap's last row, the marks after a
// compressed bitmap's last run. And the saver itself still shows a bitmap cut short.
TEST(Pictures, ABitmapMissingNoPixelIsTakenAndTheSaverStillLoadsOneCutShort)
{
    testsupport::TempDir dir;
    const Bytes padded = bmptest::makeBmp(bmptest::recipe(63, 10, 24)); // 189 bytes a row, 3 of padding
    const Bytes rle = testsupport::readFile(pictures() / "rle8.bmp");
    const struct {
        const char* name;
        Bytes bytes;
    } whole[] = {
        {"no-last-padding.bmp", Bytes(padded.begin(), padded.end() - 3)},
        {"no-end-marks.bmp", Bytes(rle.begin(), rle.end() - 4)},
    };
    for (const auto& w : whole) {
        SCOPED_TRACE(w.name);
        testsupport::writeFile(dir / w.name, w.bytes);
        const auto opened = ChosenPicture::open((dir / w.name).string());
        EXPECT_TRUE(opened) << problemOf(opened);
    }

    const Bytes cut(padded.begin(), padded.end() - 4);
    testsupport::writeFile(dir / "cut.bmp", cut);
    EXPECT_NE(problemOf(ChosenPicture::open((dir / "cut.bmp").string())).find("the top 1 of its 10 pixel rows are cut off"), std::string::npos);
    const Decoded shown = picturetest::decode(cut);
    ASSERT_TRUE(shown.pixels) << describe(shown.problem);
    EXPECT_EQ(shown.pixels->size(), (platform::Size{63, 10}));
}

TEST(Pictures, ALargePictureIsScaledToFitOnlyWhenTheOfferIsTaken)
{
    auto opened = ChosenPicture::open((pictures() / "large.png").string());
    ASSERT_TRUE(opened) << problemOf(opened);
    ChosenPicture& picture = *opened;
    EXPECT_EQ(picture.size(), (platform::Size{4000, 3000}));
    ASSERT_EQ(picture.offer(), ChosenPicture::Offer::ScaleDown);
    const platform::Size fitted = picture.fittedSize();
    EXPECT_LE(std::int64_t(fitted.width) * fitted.height, 100000);
    EXPECT_LE(std::abs(fitted.height - fitted.width * 3.0 / 4.0), 1.0);

    // No: kept as it is, too large for the effects.
    Decoded kept = picturetest::decode(*picture.bitmapFor({}));
    ASSERT_TRUE(kept.pixels);
    EXPECT_EQ(kept.pixels->size(), (platform::Size{4000, 3000}));
    EXPECT_FALSE(kept.turnable);

    ASSERT_TRUE(picture.takeOffer());
    Decoded scaled = picturetest::decode(*picture.bitmapFor({}));
    ASSERT_TRUE(scaled.pixels);
    EXPECT_EQ(scaled.pixels->size(), fitted);
    EXPECT_TRUE(scaled.turnable);
    // A smooth filter: the black and white columns average to grey, where picking pixels would
    // keep black or white.
    for (int y = 0; y < fitted.height; y += 7) {
        for (int x = 0; x < fitted.width; x += 5) {
            const int red = int((scaled.pixels->pixel(x, y) >> 16) & 0xFF);
            ASSERT_TRUE(red > 100 && red < 155) << x << "," << y << ": " << red;
        }
    }

    auto small = ChosenPicture::open((pictures() / "316.png").string());
    ASSERT_TRUE(small);
    EXPECT_EQ(small->offer(), ChosenPicture::Offer::None); // 99,856 pixels
}

TEST(Pictures, ABitmapIsCarriedAsItIsUnlessItsOfferIsTaken)
{
    const struct {
        const char* file;
        ChosenPicture::Offer offer;
        const char* form;
        int bits; // after the offer is taken
    } bitmaps[] = {
        {"plain8.bmp", ChosenPicture::Offer::None, "", 8},
        {"large8.bmp", ChosenPicture::Offer::ScaleDown, "", 8},
        {"deep16.bmp", ChosenPicture::Offer::Convert, "a 16-bit bitmap", 24},
        {"deep32.bmp", ChosenPicture::Offer::Convert, "a 32-bit bitmap", 24},
        {"mono.bmp", ChosenPicture::Offer::Convert, "a black-and-white bitmap", 8},
        {"rle8.bmp", ChosenPicture::Offer::Convert, "a compressed bitmap", 8},
    };
    for (const auto& b : bitmaps) {
        SCOPED_TRACE(b.file);
        const auto path = pictures() / b.file;
        auto opened = ChosenPicture::open(path.string());
        ASSERT_TRUE(opened);
        ChosenPicture& picture = *opened;
        EXPECT_EQ(picture.offer(), b.offer);
        EXPECT_EQ(picture.form(), b.form);
        EXPECT_FALSE(picture.bitmapFor({})); // the file itself
        if (b.offer == ChosenPicture::Offer::None)
            continue;
        const Decoded original = picturetest::decode(testsupport::readFile(path));
        ASSERT_TRUE(picture.takeOffer());
        const auto made = picture.bitmapFor({});
        ASSERT_TRUE(made);
        const Decoded converted = picturetest::decode(*made);
        ASSERT_TRUE(converted.pixels);
        EXPECT_TRUE(converted.turnable);
        if (b.offer == ChosenPicture::Offer::Convert) {
            // The same picture, in a form the effects turn.
            EXPECT_EQ(converted.bits, b.bits);
            ASSERT_TRUE(original.pixels);
            EXPECT_EQ(converted.pixels->size(), original.pixels->size());
            EXPECT_TRUE(std::equal(original.pixels->data(),
                original.pixels->data() + original.pixels->width() * original.pixels->height(), converted.pixels->data()));
        } else {
            EXPECT_EQ(converted.pixels->size(), picture.fittedSize());
        }
    }
    // 400 x 251 is 100,400 pixels; it is asked about and would become 399 x 250 or so.
    auto large = ChosenPicture::open((pictures() / "large8.bmp").string());
    EXPECT_LE(std::int64_t(large->fittedSize().width) * large->fittedSize().height, 100000);
}

// Read at a fitted size, a picture is the whole picture resized smoothly: exactly, unless its
// decoder scaled it while decoding (JPEG), and then within a few levels of each colour. The
// pictures are large enough that the decoder's scaling is used, and for the turned JPEG the
// fitted size is the one shown.
TEST(Pictures, AFittedReadIsTheWholePictureResized)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(picturetest::runProgram({"convert", (pictures() / "plasma.png").string(), "-resize", "1600x1200!", "-attenuate",
        "0.3", "+noise", "Gaussian", (dir / "photo.ppm").string()}));
    const auto made = [&](std::vector<std::string> arguments, const std::string& out) {
        arguments.insert(arguments.begin(), {"convert", (dir / "photo.ppm").string()});
        arguments.push_back(out.substr(0, out.find(':') + 1) + (dir / out.substr(out.find(':') + 1)).string());
        ASSERT_TRUE(picturetest::runProgram(arguments)) << out;
    };
    made({}, "PNG24:photo.png");
    made({"(", "-size", "1600x1200", "gradient:white-black", ")", "-alpha", "off", "-compose", "CopyOpacity", "-composite"}, "PNG32:alpha.png");
    made({"-colors", "64"}, "PNG8:palette.png");
    made({"-colorspace", "Gray"}, "PNG8:grey.png");
    made({"-quality", "90"}, "JPG:photo.jpg");
    made({"-colorspace", "Gray", "-quality", "90"}, "JPG:grey.jpg");
    testsupport::writeFile(dir / "turned.jpg", picturetest::withOrientation(testsupport::readFile(dir / "photo.jpg"), 6));

    using platform::PictureReader;
    const struct {
        const char* file;
        PictureReader::Extent own;
        bool indexed;
        int mostOff, meanOffTimes100; // per colour channel, against the whole picture resized
    } fitted[] = {
        {"photo.png", {1600, 1200}, false, 0, 0},
        {"alpha.png", {1600, 1200}, false, 0, 0},
        {"palette.png", {1600, 1200}, true, 0, 0},
        {"grey.png", {1600, 1200}, true, 0, 0},
        {"photo.jpg", {1600, 1200}, false, 12, 150},
        {"grey.jpg", {1600, 1200}, true, 12, 150},
        {"turned.jpg", {1200, 1600}, false, 12, 150},
    };
    for (const auto& f : fitted) {
        SCOPED_TRACE(f.file);
        const std::string path = (dir / f.file).string();
        // Not a size the decoder reaches by eighths: it scales to 400 x 300, the filter the rest.
        const PictureReader::Extent asked = f.own.width > f.own.height ? PictureReader::Extent{365, 273} : PictureReader::Extent{273, 365};
        PictureReader::Extent seen;
        const auto read = PictureReader::read(path, [&](PictureReader::Extent own) {
            seen = own;
            return asked;
        });
        ASSERT_TRUE(read) << problemOf(read);
        EXPECT_EQ(seen, f.own);
        EXPECT_EQ(read->size, f.own);
        EXPECT_EQ(read->indexed, f.indexed);
        ASSERT_EQ(read->picture.width(), asked.width);
        ASSERT_EQ(read->picture.height(), asked.height);

        const auto whole = PictureReader::read(path);
        ASSERT_TRUE(whole) << problemOf(whole);
        ASSERT_EQ(whole->picture.width(), f.own.width);
        const auto expected = whole->picture.scaled(asked.width, asked.height);
        ASSERT_TRUE(expected);
        int mostOff = 0;
        std::int64_t totalOff = 0;
        for (int y = 0; y < asked.height; ++y) {
            for (int x = 0; x < asked.width; ++x) {
                for (int shift = 0; shift < 32; shift += 8) {
                    const int off = std::abs(int((read->picture.pixel(x, y) >> shift) & 0xFF) - int((expected->pixel(x, y) >> shift) & 0xFF));
                    mostOff = std::max(mostOff, off);
                    totalOff += off;
                }
            }
        }
        EXPECT_LE(mostOff, f.mostOff);
        EXPECT_LE(totalOff * 100 / (std::int64_t(asked.width) * asked.height * 3), f.meanOffTimes100);
    }
}
