/*
 * Exercises the vantrel-frames tool, which takes a picture and an output folder and writes frames
 * 2 to 9 of the twirl, flip and invert effects as 24 bitmap files. One test starts the built
 * program through the shell; the others call FramePreview::main inside the test process and catch
 * its two streams. The exit code tells the outcomes apart: 0 for success, 2 for a picture, option
 * or frame file that is refused, 1 for an output folder that cannot be made. Refusals are also
 * checked for what they leave on disk.
 */
#include "programs/vantrel-frames/FramePreview.h"
#include "support/PictureFiles.h"
#include "support/TestSupport.h"
#include "unit/test_effect_support.h"
#include "unit/test_image_bmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

using namespace vantrel;
using testsupport::readFile;
using testsupport::TempDir;

namespace {

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

ToolRun preview(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int code = FramePreview::main(args, out, err);
    return {code, out.str(), err.str()};
}

std::vector<std::uint8_t> picture(std::uint16_t bits)
{
    bmptest::BmpRecipe recipe = bmptest::recipe(37, 23, bits);
    // The factor runs from 1 to 36 * 5 + 22 * 3 + 1 = 247, so it fits a byte and multiplying by
    // 0x010101 carries nothing over: the three low bytes are equal.
    recipe.pixel = [](int x, int y) { return std::uint32_t(x * 5 + y * 3 + 1) * 0x010101u; };
    return bmptest::makeBmp(recipe);
}

// The order must follow EffectKind, whose values 1 to 3 are reached as index plus 1, and the words
// are the beginnings of the file names.
const char* const Effects[] = {"twirl", "flip", "invert"};

}

TEST(VantrelFrames, WritesEveryComputedFrameAsABitmapFile)
{
    TempDir dir;
    const auto source = picture(8);
    testsupport::writeFile(dir / "in.bmp", source);
    const ToolRun run = preview({"--background", "10,200,30", (dir / "in.bmp").string(), (dir / "out").string()});
    ASSERT_EQ(run.code, 0) << run.err;

    // The same frames as the generator makes, background index from the palette nearest to the colour.
    auto palette = PaletteBuffer::allocate();
    // Loaded for the palette: the index nearest to the background is looked up in the colours this
    // picture brings.
    auto loaded = ImageLoader::fromFileBytes(source, *palette);
    const auto nearest = palette->createPalette()->nearestIndex(platform::rgb(10, 200, 30));
    // The colour triple stands in blue, green, red order, the reverse of 10,200,30 on the command
    // line.
    effecttest::Harness harness(source, EffectSet::all(), FrameBackground{nearest, {30, 200, 10}});
    harness.computeAll();
    for (int e = 0; e < 3; ++e) {
        // Frame 1 is the still picture and gets no file, so 3 effects times 8 frames make the 24
        // files counted below.
        for (int k = 2; k <= 9; ++k) {
            const auto file = readFile(dir / "out" / (std::string(Effects[e]) + "-" + std::to_string(k) + ".bmp"));
            const auto& frame = harness.frame(EffectKind(e + 1), k);
            // A bitmap file is a 14-byte file header beginning with BM, followed by the info
            // header, palette and pixels that the generator holds as one block, so the rest can be
            // compared byte for byte.
            ASSERT_EQ(file.size(), 14 + frame.size());
            EXPECT_EQ(file[0], 'B');
            EXPECT_EQ(file[1], 'M');
            EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 14, file.end()), frame) << Effects[e] << " " << k;
            // It is a bitmap file in its own right: the loader reads it back.
            auto again = PaletteBuffer::allocate();
            EXPECT_TRUE(ImageLoader::fromFileBytes(file, *again).image);
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out"), std::filesystem::directory_iterator()), 24);
}

TEST(VantrelFrames, TheDefaultBackgroundIsLightGrey)
{
    TempDir dir;
    testsupport::writeFile(dir / "in.bmp", picture(24));
    ASSERT_EQ(preview({(dir / "in.bmp").string(), (dir / "out").string()}).code, 0);
    const auto frame = readFile(dir / "out" / "twirl-5.bmp");
    // Frame 5 is background but for the middle ten columns; 24-bit pixels hold the colour itself.
    const std::size_t firstPixel = 14 + 40;
    // 14 bytes of file header and 40 of info header come first, and this 24-bit bitmap has no
    // palette, so byte 54 is column 0 of a row, well outside the middle columns.
    EXPECT_EQ(frame[firstPixel], 192);
    EXPECT_EQ(frame[firstPixel + 1], 192);
    EXPECT_EQ(frame[firstPixel + 2], 192);
}

TEST(VantrelFrames, ImagesThatAreNotTurnedGiveTheStillImage)
{
    TempDir dir;
    const auto source = picture(16);
    testsupport::writeFile(dir / "in.bmp", source);
    const ToolRun run = preview({(dir / "in.bmp").string(), (dir / "out").string()});
    ASSERT_EQ(run.code, 0) << run.err;
    // A 16-bit picture is no failure: the tool notes it on its output stream, exits 0, and the
    // frame file checked here equals the source byte for byte.
    EXPECT_NE(run.out.find("not turned"), std::string::npos) << run.out;
    EXPECT_EQ(readFile(dir / "out" / "flip-7.bmp"), source);
}

TEST(VantrelFrames, BadInputIsNamedAndEndsWithTwo)
{
    TempDir dir;
    auto notBitmap = picture(8);
    notBitmap[1] = 'X';
    testsupport::writeFile(dir / "text.bmp", notBitmap);
    auto wide = picture(8);
    // Offset 18 is the width field: 14 bytes of file header, then the 4-byte size of the info
    // header.
    bmptest::put32(wide, 18, 40000);
    testsupport::writeFile(dir / "wide.bmp", wide);
    bmptest::BmpRecipe big = bmptest::recipe(401, 250, 8);
    testsupport::writeFile(dir / "big.bmp", bmptest::makeBmp(big));
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The cases with a wrong option or a missing folder name text.bmp, which is itself refused as
    // a picture, yet the message is about the arguments: the command line is checked before the
    // picture is judged.
    const Case cases[] = {
        {{(dir / "absent.bmp").string(), (dir / "o").string()}, "cannot be opened"},
        {{(dir / "text.bmp").string(), (dir / "o").string()}, "does not begin with \"BM\""},
        {{(dir / "wide.bmp").string(), (dir / "o").string()}, "width or height"},
        {{(dir / "big.bmp").string(), (dir / "o").string()}, "too large"},
        {{(dir / "text.bmp").string()}, "missing the output folder after"},
        {{"--background", "300,0,0", (dir / "text.bmp").string(), (dir / "o").string()}, "0 to 255"},
        {{"--background"}, "needs a colour"},
        {{"--bogus", (dir / "text.bmp").string(), (dir / "o").string()}, "unknown option '--bogus'"},
        {{"-x", (dir / "text.bmp").string(), (dir / "o").string()}, "unknown option '-x'"},
    };
    for (const Case& c : cases) {
        const ToolRun run = preview(c.args);
        EXPECT_EQ(run.code, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "o"));
}

TEST(VantrelFrames, HelpSaysHowToUseItAndExitsZero)
{
    for (const char* ask : {"--help", "-h"}) {
        const ToolRun run = preview({ask});
        EXPECT_EQ(run.code, 0) << ask;
        EXPECT_EQ(run.err, "");
        for (const char* text : {"Usage: vantrel-frames", "PICTURE OUTDIR", "--background R,G,B", "--fit", "twirl-2.bmp"})
            EXPECT_NE(run.out.find(text), std::string::npos) << text;
    }
}

// Only the output folder itself is made: a mistyped parent makes no tree of folders.
TEST(VantrelFrames, MakesTheOutputFolderButNoParents)
{
    TempDir dir;
    testsupport::writeFile(dir / "in.bmp", picture(8));
    const ToolRun nested = preview({(dir / "in.bmp").string(), (dir / "missing" / "sub").string()});
    // Exit 1, not 2: the picture is good and the output side is what failed.
    EXPECT_EQ(nested.code, 1);
    EXPECT_NE(nested.err.find((dir / "missing" / "sub").string() + ": cannot make the folder"), std::string::npos) << nested.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    const ToolRun plain = preview({(dir / "in.bmp").string(), (dir / "out").string()});
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "twirl-2.bmp"));
}

TEST(VantrelFrames, TheProgramRunsTheSame)
{
    const std::filesystem::path tool = std::filesystem::path(VANTREL_PROGRAMS_DIR) / "vantrel-frames";
    if (!std::filesystem::exists(tool))
        GTEST_SKIP() << "vantrel-frames is not built";
    TempDir dir;
    testsupport::writeFile(dir / "in.bmp", picture(4));
    const std::string command = tool.string() + " " + (dir / "in.bmp").string() + " " + (dir / "out").string() + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "invert-9.bmp"));
    const std::string bad = tool.string() + " " + (dir / "none.bmp").string() + " " + (dir / "out2").string() + " 2> /dev/null";
    const int status = std::system(bad.c_str());
    // system returns a wait status, not the exit code; the code may be taken out only after
    // WIFEXITED says that the shell ended normally.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST(VantrelFrames, TakesThePicturesTheMakerTakes)
{
    TempDir dir;
    const auto pictures = picturetest::pictures();
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{(pictures / "transparent.gif").string(), (dir / "gif").string()}, 0, "wrote 24 frames"},
        {{"--background", "0,0,255", (pictures / "alpha.webp").string(), (dir / "webp").string()}, 0, "wrote 24 frames"},
        {{(pictures / "large.png").string(), (dir / "large").string()}, 2, "--fit scales it down"},
        {{"--fit", (pictures / "large.png").string(), (dir / "fitted").string()}, 0, "wrote 24 frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ToolRun run = preview(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
        // The output folder is the last argument in each case, and a refused picture must not have
        // made it.
        EXPECT_EQ(std::filesystem::exists(c.args.back()), c.code == 0);
    }
    // The frames are those of the bitmap the saver would carry: the picture over the background.
    const auto still = picturetest::decode(readFile(dir / "webp" / "twirl-9.bmp"));
    ASSERT_TRUE(still.pixels);
    EXPECT_EQ(still.bits, 24);
}

// A pipe or a device in the picture's place is refused at once, never waited on or read for ever.
TEST(VantrelFrames, PipesAndDevicesAreNoPictures)
{
    TempDir dir;
    // Nobody writes to this FIFO, so a plain open for reading would block and hang the test;
    // /dev/zero in turn never comes to an end.
    ASSERT_EQ(mkfifo((dir / "fifo.bmp").c_str(), 0600), 0);
    for (const std::string& source : {(dir / "fifo.bmp").string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(source);
        const ToolRun run = preview({source, (dir / "out").string()});
        EXPECT_NE(run.code, 0);
        EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    }
}

// An output folder that cannot be made or looked at is named in one line with exit 1, never an
// abort: a name longer than a name may be, a loop of links, a file in the way, no permission.
TEST(VantrelFrames, AnOutputFolderThatCannotBeCheckedIsNamedInOneLine)
{
    TempDir dir;
    testsupport::writeFile(dir / "in.bmp", picture(8));
    std::filesystem::create_symlink(dir / "loop", dir / "loop");
    testsupport::writeFile(dir / "file", {1});
    std::filesystem::create_directory(dir / "locked");
    std::filesystem::permissions(dir / "locked", std::filesystem::perms::none);
    struct Case {
        std::filesystem::path outdir;
        const char* says;
        bool needsNoPrivilege; // root reads and writes anywhere
    };
    // 300 characters exceed the 255 that common file systems allow for one name. loop and file
    // stand in the output folder's own place, while loop/sub and locked/out fail on the way to it.
    const Case cases[] = {
        {dir / std::string(300, 'n'), "File name too long", false},
        {dir / "loop" / "sub", "Too many levels of symbolic links", false},
        {dir / "loop", "cannot make the folder", false},
        {dir / "file", "cannot make the folder", false},
        {dir / "locked" / "out", "Permission denied", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outdir.string().substr(0, 80));
        // Permission bits do not hold root back, so as root the folder would simply be made.
        if (c.needsNoPrivilege && ::geteuid() == 0)
            continue;
        const ToolRun run = preview({(dir / "in.bmp").string(), c.outdir.string()});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err.find("vantrel-frames: " + c.outdir.string() + ": cannot make the folder"), 0u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // Permissions are given back so that the temporary folder can be cleared. The checks in the
    // loop are EXPECTs, which do not return early, so a failed one still lets this line run.
    std::filesystem::permissions(dir / "locked", std::filesystem::perms::owner_all);
}

// A frame file that is the picture itself (through a hard or a symbolic link) or no regular file
// is refused with exit 2 before any frame is written: the picture is never truncated, a FIFO
// never waited on.
TEST(VantrelFrames, AFrameFileThatIsThePictureOrNoRegularFileIsRefused)
{
    namespace fs = std::filesystem;
    TempDir dir;
    const auto in = dir / "in.bmp";
    testsupport::writeFile(in, picture(8));
    const auto image = readFile(in);
    struct Case {
        const char* frame;
        std::function<void(const fs::path&)> place;
        const char* says;
    };
    // A hard link is the same file under a second name, so opening it for writing would empty the
    // picture. ASSERT_EQ needs a lambda that returns void, and a failure there leaves only the
    // lambda, not the test.
    const Case cases[] = {
        {"twirl-2.bmp", [&](const fs::path& p) { fs::create_hard_link(in, p); }, "it is the picture itself"},
        {"flip-5.bmp", [&](const fs::path& p) { fs::create_symlink(in, p); }, "it is the picture itself"},
        {"invert-9.bmp", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "it is a FIFO, not a regular file"},
        {"twirl-7.bmp", [](const fs::path& p) { fs::create_directory(p); }, "it is a folder, not a regular file"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        // A folder of its own for each case, or the obstacles of earlier ones would still be in
        // the way.
        const auto out = dir / ("out" + std::to_string(n++));
        fs::create_directory(out);
        c.place(out / c.frame);
        const ToolRun run = preview({in.string(), out.string()});
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, "vantrel-frames: " + (out / c.frame).string() + ": " + c.says + "; no frames written\n");
        // The obstacle is the only entry, even when it is invert-9, the last of the 24 names, so
        // the names are checked before the first frame is written.
        EXPECT_EQ(testsupport::fileNamesIn(out), std::vector<std::string>{c.frame});
        EXPECT_TRUE(readFile(in) == image);
    }
}

TEST(VantrelFrames, APictureCutShortOrLyingIsRefusedAndNoFolderMade)
{
    TempDir dir;
    for (const auto& b : picturetest::badPictures()) {
        SCOPED_TRACE(b.name);
        const auto in = dir / b.name;
        testsupport::writeFile(in, b.bytes);
        const ToolRun run = preview({in.string(), (dir / "out").string()});
        EXPECT_EQ(run.code, FramePreview::BadInput);
        EXPECT_EQ(run.err.rfind("vantrel-frames: " + in.string() + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(b.says), std::string::npos) << run.err;
        // This also lets the cases share one output name: a folder left by one would spoil the
        // check for the next.
        EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    }
}
