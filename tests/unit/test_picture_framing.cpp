// The framing walk that refuses a picture cut short before any decoder sees it: every file
// ImageMagick writes passes, with anything after its end; every shorter piece of it is cut
// short; and no bytes at all make the walk read outside the file.

#include "platform/imaging/PictureFraming.h"
#include "support/PictureFiles.h"

#include <gtest/gtest.h>

#include <random>

using platform::PictureFraming;
using testsupport::Bytes;

namespace {

const char* const WholePictures[] = {"rgb24.png", "palette.png", "grey16.png", "baseline.jpg", "progressive.jpg",
    "rotated.jpg", "picture.gif", "transparent.gif", "picture.webp", "alpha.webp"};

Bytes picture(const char* name) { return testsupport::readFile(picturetest::pictures() / name); }

}

TEST(PictureFraming, AWholePicturePassesAndEveryPieceOfItIsCutShort)
{
    for (const char* name : WholePictures) {
        SCOPED_TRACE(name);
        Bytes file = picture(name);
        ASSERT_GT(file.size(), 50u);
        EXPECT_EQ(PictureFraming::faultIn(file), "");
        // Past the end: what a camera or an editor appends is not the picture's business.
        Bytes longer = file;
        longer.insert(longer.end(), {0xFF, 0x00, 'j', 'u', 'n', 'k', 0});
        EXPECT_EQ(PictureFraming::faultIn(longer), "");
        // Every piece long enough to be known for what it is (12 bytes tell a WebP).
        for (std::size_t size = 12; size < file.size(); ++size) {
            const std::string fault = PictureFraming::faultIn(std::span(file).first(size));
            ASSERT_EQ(fault.rfind("it is cut short: ", 0), 0u) << size << ": " << fault;
        }
    }
}

TEST(PictureFraming, ChangedBytesNeverLeadTheWalkOutOfTheFile)
{
    // Bounded: a few thousand changes per file, the same every run.
    std::mt19937 random(20240501);
    for (const char* name : WholePictures) {
        SCOPED_TRACE(name);
        const Bytes file = picture(name);
        for (int round = 0; round < 3000; ++round) {
            Bytes changed = file;
            const int changes = 1 + int(random() % 4);
            for (int i = 0; i < changes; ++i)
                changed[random() % changed.size()] = std::uint8_t(random());
            changed.resize(changed.size() - random() % 16);
            const std::string fault = PictureFraming::faultIn(changed);
            ASSERT_TRUE(fault.empty() || fault.rfind("it is cut short: ", 0) == 0 || fault.rfind("it is damaged: ", 0) == 0)
                << fault;
        }
    }
}

TEST(PictureFraming, AGifsSizeIsItsCanvas)
{
    const auto canvas = PictureFraming::gifCanvas(picturetest::gifOnCanvas(65535, 300));
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->width, 65535);
    EXPECT_EQ(canvas->height, 300);
    EXPECT_EQ(PictureFraming::faultIn(picturetest::gifOnCanvas(65535, 300)), "");
    EXPECT_FALSE(PictureFraming::gifCanvas(picture("rgb24.png")));
    EXPECT_FALSE(PictureFraming::gifCanvas(Bytes{'G', 'I', 'F', '8', '9', 'a', 1}));
}
