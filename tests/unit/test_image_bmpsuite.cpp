/*
 * Runs the loader and the drawing code over a folder of BMP files, checking each against a table
 * of expected refusals. A file named in the table must give no image and exactly the listed
 * problem, and goes no further. Any other file must load, become a bitmap of the size its header
 * gave, and then pass through an effect harness that computes its frames, each of which must
 * decode as a bitmap again. Two counters kept across the loop show at the end that enough files
 * took the longer path.
 */
#include "unit/test_effect_support.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

using namespace vantrel;

namespace {

// What the loader makes of each file of the corpus: loaded, or the reason it is missing.
// Everything not named here loads.
const std::map<std::string, ImageProblem> expectedMissing = {
    {"g/pal8os2.bmp", ImageProblem::UnsupportedHeader},
    {"g/rgb16-565.bmp", ImageProblem::PixelsNotAfterColourTable},      // masks after a 40-byte header
    {"g/rgb16-565pal.bmp", ImageProblem::PixelsNotAfterColourTable},
    {"g/rgb16bfdef.bmp", ImageProblem::PixelsNotAfterColourTable},
    {"g/rgb32bf.bmp", ImageProblem::PixelsNotAfterColourTable},
    {"g/rgb32bfdef.bmp", ImageProblem::PixelsNotAfterColourTable},
    {"q/pal1huffmsb.bmp", ImageProblem::UnsupportedHeader},
    {"q/pal2.bmp", ImageProblem::UnsupportedBitCount},
    {"q/pal2color.bmp", ImageProblem::UnsupportedBitCount},
    {"q/pal8offs.bmp", ImageProblem::PixelsNotAfterColourTable},
    {"q/pal8os2-hs.bmp", ImageProblem::UnsupportedHeader},
    {"q/pal8os2-sz.bmp", ImageProblem::UnsupportedHeader},
    {"q/pal8os2sp.bmp", ImageProblem::UnsupportedHeader},
    {"q/pal8os2v2-16.bmp", ImageProblem::UnsupportedHeader},
    {"q/pal8os2v2-sz.bmp", ImageProblem::UnsupportedHeader},
    {"q/pal8os2v2.bmp", ImageProblem::UnsupportedHeader},
    {"q/rgb16-231.bmp", ImageProblem::PixelsNotAfterColourTable},
    {"q/rgb16-3103.bmp", ImageProblem::PixelsNotAfterColourTable},
    {"q/rgb24jpeg.bmp", ImageProblem::UnsupportedBitCount},
    {"q/rgb24png.bmp", ImageProblem::UnsupportedBitCount},
    {"q/rgb24rle24.bmp", ImageProblem::UnsupportedHeader},
    {"q/rgb32-111110.bmp", ImageProblem::PixelsNotAfterColourTable},
    {"q/rgb32-7187.bmp", ImageProblem::PixelsNotAfterColourTable},
    {"q/rgba32abf.bmp", ImageProblem::UnsupportedCompression},
    {"q/rgba64.bmp", ImageProblem::UnsupportedBitCount},
    {"b/badbitcount.bmp", ImageProblem::UnsupportedBitCount},
    {"b/badheadersize.bmp", ImageProblem::UnsupportedHeader},
    {"b/badpalettesize.bmp", ImageProblem::TooManyColours},
    {"b/badwidth.bmp", ImageProblem::BadDimensions},
    {"b/reallybig.bmp", ImageProblem::BadDimensions},
    {"b/rgb16-880.bmp", ImageProblem::PixelsNotAfterColourTable},
    {"b/rletopdown.bmp", ImageProblem::TopDownCompressed},
};

}

// Every file of the corpus loads or is reported missing for a named reason; each one that
// loads is drawn and turned through all its frames (the sanitizer build watches every access).
TEST(ImageCorpus, EveryFileLoadsDrawsAndTurnsOrIsMissing)
{
    SKIP_WITHOUT_CORPUS();
    const auto root = testsupport::bmpsuiteDir();
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    int loaded = 0, turned = 0;
    for (const char* folder : {"g", "q", "b"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            // The key is built with a plain slash so that it matches the table on every platform,
            // for example "g/pal8os2.bmp".
            const std::string name = std::string(folder) + "/" + entry.path().filename().string();
            // A fresh palette for each file keeps the colours of one file from hiding a failure to
            // fill them in the next.
            auto palette = PaletteBuffer::allocate();
            ASSERT_TRUE(palette);
            const LoadOutcome outcome = ImageLoader::LoadImage(entry.path().string(), 0, *palette);
            const auto expected = expectedMissing.find(name);
            if (expected != expectedMissing.end()) {
                // The reason is compared as well as the absence, so a file refused by the wrong
                // check fails here.
                EXPECT_FALSE(outcome.image) << name;
                EXPECT_EQ(outcome.problem, expected->second) << name << ": " << describe(outcome.problem);
                continue;
            }
            // This has to stop the test, since the image is dereferenced just below.
            ASSERT_TRUE(outcome.image) << name << ": " << describe(outcome.problem);
            ++loaded;
            const SourceImage& image = *outcome.image;
            EXPECT_TRUE(palette->createPalette()) << name;
            ASSERT_FALSE(image.isTooLarge()) << name;
            const auto bitmap = image.makeBitmap();
            ASSERT_TRUE(bitmap) << name;
            EXPECT_EQ(bitmap->width(), image.imageWidth()) << name;
            EXPECT_EQ(bitmap->height(), image.imageHeight()) << name;

            // The harness gets the raw file bytes, not the image loaded above, and makes its own
            // source from them.
            effecttest::Harness harness(testsupport::readFile(entry.path()), EffectSet::all(), FrameBackground{7, {1, 2, 3}});
            harness.computeAll();
            if (harness.generator->writesPixels())
                ++turned;
            // A frame is stored with its header in front, so the first headerSize() bytes are
            // skipped to reach the pixels that fromDib needs beside the info.
            for (const auto& [key, frame] : harness.host.frames)
                EXPECT_TRUE(platform::Bitmap::fromDib(harness.source->info(), std::span(frame).subspan(image.headerSize())))
                    << name << " frame " << key.second;
        }
    }
    // Without these lower bounds, empty folders would pass, as the loop would check nothing.
    EXPECT_GT(loaded, 40);
    EXPECT_GT(turned, 15);
}
