#include "platform/drawing/Bitmap.h"
#include "support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Bitmap;

// A bitmap file split as the loader hands it over: the info record from after the 14-byte
// file header up to the pixel offset, the pixel data from there to the end. An offset that
// points outside the file leaves the record to the end and no pixel data.
class DibFile {
public:
    explicit DibFile(const fs::path& path) : bytes_(testsupport::readFile(path))
    {
        if (bytes_.size() < headerSize)
            return;
        const std::size_t offset = std::size_t(bytes_[10]) | (std::size_t(bytes_[11]) << 8)
            | (std::size_t(bytes_[12]) << 16) | (std::size_t(bytes_[13]) << 24);
        pixelStart_ = std::clamp(offset, headerSize, bytes_.size());
    }
    std::span<const std::uint8_t> info() const { return std::span(bytes_).subspan(headerSize, pixelStart_ - headerSize); }
    std::span<const std::uint8_t> bits() const { return std::span(bytes_).subspan(pixelStart_); }

private:
    static constexpr std::size_t headerSize = 14;
    std::vector<std::uint8_t> bytes_;
    std::size_t pixelStart_ = headerSize;
};

std::optional<Bitmap> decode(const fs::path& path)
{
    const DibFile file(path);
    return Bitmap::fromDib(file.info(), file.bits());
}

std::vector<fs::path> filesIn(const std::string& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(testsupport::bmpsuiteDir() / folder))
        if (entry.path().extension() == ".bmp")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// How many pixels differ from the reference picture, and where the first one is.
struct Difference {
    int count = 0;
    std::string first;
    int transparent = 0; // reference pixels left out
};

Difference compare(const Bitmap& bitmap, const QImage& reference)
{
    Difference d;
    const QImage ref = reference.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            // The surface has no alpha: compare the colour channels alone.
            // A surface has no alpha: where the reference is not opaque its colour means
            // nothing, elsewhere the colour channels must agree.
            if (qAlpha(ref.pixel(x, y)) != 255) {
                ++d.transparent;
                continue;
            }
            const QRgb want = ref.pixel(x, y);
            const platform::Pixel got = bitmap.pixel(x, y);
            if (got != want && d.count++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): %08X, reference %08X", x, y, unsigned(got), unsigned(want));
                d.first = text;
            }
        }
    return d;
}

TEST(DibCorpus, EveryFileIsDrawnOrRefusedWithoutHarm)
{
    SKIP_WITHOUT_CORPUS();
    // The forms outside what device-independent bitmaps of the 40- to 124-byte headers allow.
    const std::set<std::string> refused = {
        "g/pal8os2.bmp",             // 12-byte core header
        "q/pal1huffmsb.bmp",         // 64-byte OS/2 header, Huffman data
        "q/pal2.bmp", "q/pal2color.bmp", // 2 bits
        "q/pal8os2-hs.bmp", "q/pal8os2-sz.bmp", "q/pal8os2sp.bmp", // 12-byte core header
        "q/pal8os2v2-16.bmp", "q/pal8os2v2-sz.bmp", "q/pal8os2v2.bmp", // OS/2 2.x headers of 16 and 64
        "q/rgb24jpeg.bmp", "q/rgb24png.bmp", // embedded JPEG and PNG
        "q/rgb24rle24.bmp",          // OS/2 24-bit run lengths
        "q/rgba32abf.bmp",           // alpha bit fields
        "q/rgba64.bmp",              // 64 bits
        "b/badbitcount.bmp", "b/badheadersize.bmp", "b/badwidth.bmp", "b/reallybig.bmp",
        "b/rletopdown.bmp",          // run lengths are bottom-up only
    };
    int seen = 0;
    for (const char* folder : {"g", "q", "b"}) {
        for (const fs::path& path : filesIn(folder)) {
            ++seen;
            const std::string name = std::string(folder) + "/" + path.filename().string();
            const DibFile file(path);
            const auto bitmap = Bitmap::fromDib(file.info(), file.bits());
            EXPECT_EQ(bitmap.has_value(), !refused.contains(name)) << name;
            if (bitmap) {
                // The size it says, rows top down whichever way they were stored.
                const auto info = file.info();
                const auto field = [&info](std::size_t at) {
                    return std::int32_t(std::uint32_t(info[at]) | (std::uint32_t(info[at + 1]) << 8)
                        | (std::uint32_t(info[at + 2]) << 16) | (std::uint32_t(info[at + 3]) << 24));
                };
                EXPECT_EQ(bitmap->width(), field(4)) << name;
                EXPECT_EQ(bitmap->height(), std::abs(field(8))) << name;
            }
        }
    }
    EXPECT_GT(seen, 80) << "the corpus is at " << testsupport::bmpsuiteDir();
}

struct Case {
    const char* file;
    const char* reference;
};

void expectLooksLike(const Case& c, bool opaque)
{
    const fs::path dir = testsupport::bmpsuiteDir();
    const auto bitmap = decode(dir / c.file);
    ASSERT_TRUE(bitmap) << c.file;
    const QImage reference(QString::fromStdString((dir / "reference" / c.reference).string()));
    ASSERT_FALSE(reference.isNull()) << c.reference;
    ASSERT_EQ(bitmap->width(), reference.width()) << c.file;
    ASSERT_EQ(bitmap->height(), reference.height()) << c.file;
    const Difference d = compare(*bitmap, reference);
    EXPECT_EQ(d.count, 0) << c.file << " differs from " << c.reference << " in " << d.count << " pixels, first at "
                          << d.first;
    if (opaque) {
        EXPECT_EQ(d.transparent, 0) << c.reference << " should be opaque";
    }
}

TEST(DibCorpus, GoodFilesLookLikeTheirReferencePictures)
{
    SKIP_WITHOUT_CORPUS();
    // Reference pictures are named after what they show; the variants of a picture share one.
    // Every good file has one; g/pal8os2.bmp (as pal8.png) has the 12-byte core header, which
    // is not drawn.
    const Case cases[] = {
        {"g/pal1.bmp", "pal1.png"}, {"g/pal1bg.bmp", "pal1bg.png"}, {"g/pal1wb.bmp", "pal1.png"},
        {"g/pal4.bmp", "pal4.png"}, {"g/pal4gs.bmp", "pal4gs.png"}, {"g/pal4rle.bmp", "pal4.png"},
        {"g/pal8-0.bmp", "pal8.png"}, {"g/pal8.bmp", "pal8.png"}, {"g/pal8gs.bmp", "pal8gs.png"},
        {"g/pal8nonsquare.bmp", "pal8nonsquare-e.png"}, // the stored pixels; -v is stretched for viewing
        {"g/pal8rle.bmp", "pal8.png"}, {"g/pal8topdown.bmp", "pal8.png"}, {"g/pal8v4.bmp", "pal8.png"},
        {"g/pal8v5.bmp", "pal8.png"}, {"g/pal8w124.bmp", "pal8w124.png"}, {"g/pal8w125.bmp", "pal8w125.png"},
        {"g/pal8w126.bmp", "pal8w126.png"}, {"g/rgb16-565.bmp", "rgb16-565.png"},
        {"g/rgb16-565pal.bmp", "rgb16-565.png"}, {"g/rgb16.bmp", "rgb16.png"}, {"g/rgb16bfdef.bmp", "rgb16.png"},
        {"g/rgb24.bmp", "rgb24.png"}, {"g/rgb24pal.bmp", "rgb24.png"}, {"g/rgb32.bmp", "rgb24.png"},
        {"g/rgb32bf.bmp", "rgb24.png"}, {"g/rgb32bfdef.bmp", "rgb24.png"},
    };
    for (const Case& c : cases)
        expectLooksLike(c, true);
}

TEST(DibCorpus, QuestionableFilesThatAreDrawnLookLikeTheirReferencePictures)
{
    SKIP_WITHOUT_CORPUS();
    // Cut and skipping run lengths leave undefined pixels black, as the -b pictures show them.
    // Not compared: q/rgb24prof2.bmp, whose colours need its embedded colour profile (not
    // applied), and q/rgb32-111110.bmp, which has no picture of its own.
    const Case cases[] = {
        {"q/pal1p1.bmp", "pal1p1.png"}, {"q/pal4rlecut.bmp", "pal4rlecut-b.png"},
        {"q/pal4rletrns.bmp", "pal4rletrns-b.png"}, {"q/pal8rlecut.bmp", "pal8rlecut-b.png"},
        {"q/pal8rletrns.bmp", "pal8rletrns-b.png"}, {"q/pal8offs.bmp", "pal8.png"},
        {"q/pal8oversizepal.bmp", "pal8.png"}, {"q/pal8os2v2-40sz.bmp", "pal8.png"},
        {"q/rgb16-231.bmp", "rgb16-231.png"}, {"q/rgb16-3103.bmp", "rgb16-3103.png"},
        {"q/rgb16faketrns.bmp", "rgb16faketrns.png"}, {"q/rgb24largepal.bmp", "rgb24.png"},
        {"q/rgb24lprof.bmp", "rgb24.png"}, {"q/rgb24prof.bmp", "rgb24.png"}, {"q/rgb32-7187.bmp", "rgb32-7187.png"},
        {"q/rgb32-xbgr.bmp", "rgb24.png"}, {"q/rgb32fakealpha.bmp", "fakealpha.png"}, {"q/rgb32h52.bmp", "rgb24.png"},
        {"q/rgba16-1924.bmp", "rgba16-1924.png"}, {"q/rgba16-4444.bmp", "rgba16-4444.png"},
        {"q/rgba16-5551.bmp", "rgba16-5551.png"}, {"q/rgba32-1.bmp", "rgba32.png"},
        {"q/rgba32-1010102.bmp", "rgba32-1010102.png"}, {"q/rgba32-2.bmp", "rgba32.png"},
        {"q/rgba32-61754.bmp", "rgba32-61754.png"}, {"q/rgba32-81284.bmp", "rgba32-81284.png"},
        {"q/rgba32h56.bmp", "rgba32.png"},
    };
    for (const Case& c : cases)
        expectLooksLike(c, false);
}

}
