/*
 * Drives the built vantrel-make program as a separate process and judges it by its exit code, its
 * two output streams, its peak memory and the files it leaves. A test prepares a picture and
 * arguments, calls the fixture's `run`, then reads the saver file back: the master's executable
 * part, with a description field and a config block patched in, followed by the picture's bytes.
 * `layout` and `master`, which come from the base fixture, say where those parts lie. Exit code 0
 * means a saver was written, perhaps with a warning; 2 means the arguments or the picture were
 * refused; 1 means a file could not be read or written.
 */
#include "support/Bytes.h"
#include "image/ChosenPicture.h"
#include "image/ImageLoader.h"
#include "support/MasterFileTest.h"
#include "support/PictureFiles.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"
#include "unit/test_image_bmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/stat.h>

using namespace vantrel;
using testsupport::Bytes;
using testsupport::get32;
using testsupport::readFile;
using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeFile;

namespace fs = std::filesystem;

namespace {

// Gives a test separate folders for source pictures, for the tool's output and for the runner's
// own use. Keeping them apart matters, because several tests list `dir` or expect it to be empty,
// and a stray file there would fail them.
class VantrelMakeTest : public testsupport::MasterFileTest {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so an unbuilt tool is reported
    // once by its path and not as a string of odd exit codes.
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(tool)) << tool << " is not built";
        MasterFileTest::SetUp();
    }

    // Runs the built tool with `arguments`; `environment` sets (or, for no value, removes)
    // variables, and `fileSizeLimit` stands in for a disk that fills up.
    testsupport::ProgramRun run(const std::vector<std::string>& arguments,
        std::map<std::string, std::optional<std::string>> environment = {},
        std::optional<std::uintmax_t> fileSizeLimit = std::nullopt)
    {
        // `try_emplace` leaves an entry the caller supplied untouched. Otherwise the variable is
        // removed, so a VANTREL_MASTER set in the developer's shell cannot change which master the
        // tool uses.
        environment.try_emplace("VANTREL_MASTER", std::nullopt);
        return testsupport::runProgram(tool, arguments, io.path(), {std::move(environment), fileSizeLimit});
    }

    const fs::path tool = fs::path(VANTREL_PROGRAMS_DIR) / "vantrel-make";
    TempDir pictures;
    // Members are initialised in the order they are declared, so `pictures` has to stay above this
    // line: the sample is written into that folder.
    const std::string picture = testsupport::writeSamplePicture(pictures / "sample.bmp");
    TempDir dir;
    TempDir io;
};

// Each row must end in exit code 2 with nothing on standard output, a pointer to --help, and no
// output file.
TEST_F(VantrelMakeTest, BadCommandLinesAreRefused)
{
    const std::string out = (dir / "out.scr").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string says;
    };
    // `says` needs to be only the start of the message, as it is searched for as a substring; the
    // rows that stop at "bad background colour" leave the quoted value unchecked. The colour rows
    // try a value one above 255, a negative one, too few and too many parts, an empty part, a
    // letter and a leading space. The last row matters because U+0085 is a control character that
    // UTF-8 writes as the two bytes C2 85, so a test for bytes below 0x20 would miss it.
    const Case cases[] = {
        {{}, "missing the picture file and the output file"},
        {{picture}, "missing the output file"},
        {{picture, out, "extra"}, "too many operands: 'extra'"},
        {{"--frobnicate", picture, out}, "unknown option '--frobnicate'"},
        {{"-x", picture, out}, "unknown option '-x'"},
        {{picture, out, "--background"}, "option '--background' needs a value"},
        {{"--background", "256,0,0", picture, out}, "bad background colour '256,0,0'"},
        {{"--background", "1,2", picture, out}, "bad background colour '1,2'"},
        {{"--background", "1,2,3,4", picture, out}, "bad background colour"},
        {{"--background", "-1,0,0", picture, out}, "bad background colour"},
        {{"--background", "a,b,c", picture, out}, "bad background colour"},
        {{"--background", "1,,3", picture, out}, "bad background colour"},
        {{"--background", " 1,2,3", picture, out}, "bad background colour"},
        {{"--background=", picture, out}, "bad background colour ''"},
        {{"--effects", "sparkle", picture, out}, "unknown effect 'sparkle'"},
        {{"--effects", "none,flip", picture, out}, "bad effect list 'none,flip': 'none' cannot be combined with other effects"},
        {{"--effects", "flip,", picture, out}, "bad effect list 'flip,'"},
        {{"--effects", "", picture, out}, "bad effect list ''"},
        {{"", out}, "a file name cannot be empty"},
        {{"--description", "a\nb", picture, out}, "the description cannot hold control characters"},
        {{"--description=tab\there", picture, out}, "the description cannot hold control characters"},
        {{"--description", "carriage\r", picture, out}, "the description cannot hold control characters"},
        {{"--description", "del\x7F", picture, out}, "the description cannot hold control characters"},
        {{"--description", "next line \u0085", picture, out}, "the description cannot hold control characters"},
    };
    for (const auto& c : cases) {
        // Brackets around each argument keep an empty one visible in the failure trace, as "[] ".
        std::string line;
        for (const auto& a : c.arguments)
            line += "[" + a + "] ";
        SCOPED_TRACE(line);
        const auto result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        // Joining the program's name to the text pins the place where the message begins, not just
        // that the words occur somewhere.
        EXPECT_NE(result.err.find("vantrel-make: " + c.says), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("--help"), std::string::npos);
        EXPECT_FALSE(fs::exists(out));
    }
}

// Help that was asked for is a success: it goes to standard output with exit code 0, while
// standard error stays empty.
TEST_F(VantrelMakeTest, HelpExplainsEveryOption)
{
    for (const char* ask : {"--help", "-h"}) {
        const auto result = run({ask});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
        for (const char* text : {"Usage: vantrel-make", "PICTURE OUTPUT", "PNG, JPEG, GIF or WebP", "--fit", "--background R,G,B", "192,192,192",
                                 "--effects LIST", "twirl, flip and invert, or none", "--description TEXT", "30"})
            EXPECT_NE(result.out.find(text), std::string::npos) << text;
    }
}

// Reads the saver back in pieces: size, config block, description field, then the bytes that
// should be untouched. A change to the saver's layout has to be matched here.
TEST_F(VantrelMakeTest, WritesTheSaverAsChosen)
{
    struct Case {
        std::vector<std::string> options;
        std::uint32_t colour;
        std::uint32_t flip, twirl, invert;
        std::string description;  // Windows-1252 codes
    };
    // The colour is stored with red in the lowest byte: 1,2,3 becomes 0x030201, and 255,0,128
    // becomes 0x8000FF. Effect names ignore case, may come in any order, and count once when
    // repeated. An empty description acts like a missing one and falls back to the file name. In
    // the long row, seven characters come before the run of U+00FC, so 23 of its 24 fit into the
    // limit of 30.
    const Case cases[] = {
        // Made without a description, a saver is listed under its file's name.
        {{}, 0xC0C0C0, 1, 1, 1, "made"},
        {{"--background", "1,2,3", "--effects", "flip,invert", "--description", "Mine"}, 0x030201, 1, 0, 1, "Mine"},
        {{"--background=255,0,128", "--effects=Twirl", "--description=-dash-"}, 0x8000FF, 0, 1, 0, "-dash-"},
        {{"--effects", "none"}, 0xC0C0C0, 0, 0, 0, "made"},
        {{"--effects", "invert,twirl,flip,twirl", "--description="}, 0xC0C0C0, 1, 1, 1, "made"},
        // UTF-8 is kept as single-byte codes, and cut to 30 characters, not bytes.
        {{"--description", "Caf\u00e9 \u20ac \u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc"
                           "\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc and more"},
         0xC0C0C0, 1, 1, 1, "Caf\xE9 \x80 \xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC"},
        {{"--description", "What?"}, 0xC0C0C0, 1, 1, 1, "What?"},
    };
    const auto image = readFile(picture);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const auto out = dir / "made";
        // The operands go in after the first two arguments, or at the front when there are no
        // options. Two is enough to keep a pair such as "--background" "1,2,3" together, while the
        // remaining options end up behind the operands.
        auto arguments = c.options;
        // Options may also follow the operands.
        arguments.insert(arguments.begin() + std::ptrdiff_t(std::min<std::size_t>(arguments.size(), 2)), {picture, out.string()});
        const auto result = run(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out + result.err, "");

        const auto made = readFile(out);
        // This has to stop the test on failure, because the reads below index into `made` at fixed
        // offsets and would run past the end of a shorter file.
        ASSERT_EQ(made.size(), layout.executablePartSize + image.size());
        const std::size_t config = layout.configBlockOffset;
        // The config block is read as seven 32-bit words, 28 bytes in all. The first holds the
        // colour and the last three the effect switches; the second to fourth are the same
        // whichever options were given.
        const std::vector<std::uint32_t> records = {get32(made, config), get32(made, config + 4),
                                                    get32(made, config + 8), get32(made, config + 12),
                                                    get32(made, config + 16), get32(made, config + 20),
                                                    get32(made, config + 24)};
        EXPECT_EQ(records, (std::vector<std::uint32_t>{c.colour, 0, 2, 1, c.flip, c.twirl, c.invert}));
        const std::size_t field = layout.descriptionFieldOffset;
        const std::string text = "SCRNSAVE " + c.description;
        // The field starts with a length byte that counts the prefix too: for "made" it is 9 + 4 =
        // 13. The longest description gives 9 + 30 = 39.
        EXPECT_EQ(made[field], text.size());
        EXPECT_EQ(std::string(made.begin() + std::ptrdiff_t(field) + 1, made.begin() + std::ptrdiff_t(field + 1 + text.size())), text);
        // Sixteen zero bytes must follow the text, so that no remains of the master's own,
        // possibly longer, text show behind a short one.
        EXPECT_EQ(Bytes(made.begin() + std::ptrdiff_t(field + 1 + text.size()), made.begin() + std::ptrdiff_t(field + 17 + text.size())),
                  Bytes(16, 0));
        // Outside the two places: the master's executable part, then the picture.
        Bytes outside(master.begin(), master.begin() + layout.executablePartSize);
        // Copies a range that was checked above from the result into the expected bytes. The
        // comparison that follows then covers only what the tool had no business changing.
        const auto takeFromMade = [&](std::size_t from, std::size_t count) {
            std::copy_n(made.begin() + std::ptrdiff_t(from), count, outside.begin() + std::ptrdiff_t(from));
        };
        // 17 is the length byte plus the 16 zeros after the text, the same span the checks above
        // looked at; 28 is the seven config words.
        takeFromMade(field, 17 + text.size());
        takeFromMade(config, 28);
        EXPECT_TRUE(std::equal(outside.begin(), outside.end(), made.begin()));
        EXPECT_TRUE(Bytes(made.begin() + layout.executablePartSize, made.end()) == image);
    }
}

// The picture is loaded as the saver will load it before anything is written.
TEST_F(VantrelMakeTest, AFileTheSaverCannotShowIsRefusedAndNothingWritten)
{
    // Offset 28 in a BMP file is the bit count: 14 bytes of file header, then 14 bytes into the
    // info header. The rest of the bitmap stays well formed, so only this field can be the cause
    // of the refusal.
    auto unknownBits = bmptest::makeBmp(bmptest::recipe(4, 4, 8));
    testsupport::put16(unknownBits, 28, 7);
    const auto whole = bmptest::makeBmp(bmptest::recipe(20, 10, 24));
    struct Case {
        const char* name;
        Bytes bytes;
        const char* says;
    };
    // The cut row keeps 30 bytes. The file header takes 14 and a 40-byte info header would end at
    // 54, so the cut falls inside the second header.
    const Case cases[] = {
        {"an empty file", {}, "the file is too short to be a bitmap"},
        {"a text", Bytes{'#', ' ', 'V', 'a', 'n', 't', 'r', 'e', 'l', '\n', 'A', ' ', 's', 'a', 'v', 'e', 'r', '\n'},
            "the file is not a bitmap"},
        {"a bitmap cut inside its header", Bytes(whole.begin(), whole.begin() + 30), "the file ends inside its info header"},
        {"an unknown bit count", unknownBits, "the bits per pixel are not 1, 4, 8, 16, 24 or 32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto in = dir / "in.bmp";
        const auto out = dir / "out.scr";
        writeFile(in, c.bytes);
        const auto result = run({in.string(), out.string()});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        // The message names the input file before the reason, so a user who converts several
        // pictures can tell which one was refused.
        EXPECT_NE(result.err.find("vantrel-make: " + in.string() + ": " + c.says), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("no saver written"), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(out));
    }
}

// A picture the saver shows only still, or not at all, is written, and the warning says what
// the saver will show.
TEST_F(VantrelMakeTest, APictureShownOtherwiseThanAskedIsWrittenWithAWarning)
{
    // A 4 x 4 picture in RLE8. The pair 4, 5 means four pixels of palette entry 5, which fills one
    // row.
    auto compressed = bmptest::recipe(4, 4, 8);
    compressed.compression = 1; // RLE8: each row one run of four, then end of line; end of bitmap
    compressed.rawBits = {4, 5, 0, 0, 4, 5, 0, 0, 4, 5, 0, 0, 4, 5, 0, 0, 0, 1};
    struct Case {
        const char* name;
        Bytes bytes;
        const char* says;
    };
    // 400 x 251 is 100,400 pixels, just above the limit of 100,000; one row fewer would meet it
    // exactly. A null `says` marks the row that must give no warning at all.
    const Case cases[] = {
        {"too large", bmptest::makeBmp(bmptest::recipe(400, 251, 8)), "the bitmap is 400 x 251 pixels, more than 100,000: the saver will not show it"},
        {"compressed", bmptest::makeBmp(compressed), "a compressed bitmap: the saver shows it still"},
        {"black-and-white", bmptest::makeBmp(bmptest::recipe(16, 8, 1)), "a black-and-white bitmap"},
        {"16-bit", bmptest::makeBmp(bmptest::recipe(16, 8, 16)), "a 16-bit bitmap: the saver shows it still"},
        {"32-bit", bmptest::makeBmp(bmptest::recipe(16, 8, 32)), "a 32-bit bitmap: the saver shows it still"},
        {"shown as asked", bmptest::makeBmp(bmptest::recipe(16, 8, 4)), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto in = dir / "in.bmp";
        const auto out = dir / "out.scr";
        // The cases share one output name. Without this, the saver from the case before would
        // satisfy the existence check even if the tool wrote nothing.
        fs::remove(out);
        writeFile(in, c.bytes);
        const auto result = run({in.string(), out.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        ASSERT_TRUE(fs::exists(out));
        // The picture's bytes are appended at their own length, so even a bitmap the saver will
        // not show is neither converted nor shortened.
        EXPECT_EQ(fs::file_size(out), layout.executablePartSize + c.bytes.size());
        if (c.says)
            EXPECT_NE(result.err.find("vantrel-make: warning: " + in.string() + ": " + c.says), std::string::npos) << result.err;
        else
            EXPECT_EQ(result.err, "");
    }
}

// Three failures outside the command line: an unreadable picture, an unreadable master and a write
// that breaks off. They give exit code 1, not the 2 of refused input, and the message is compared
// whole, with the system's own reason at its end.
TEST_F(VantrelMakeTest, AFailedWriteLeavesNoFileAndSaysWhy)
{
    const auto out = dir / "out.scr";
    const auto missing = (dir / "missing.bmp").string();

    auto result = run({missing, out.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "vantrel-make: Cannot read the picture " + missing + ": No such file or directory\n");
    EXPECT_FALSE(fs::exists(out));

    const std::string gone = (dir / "no-master").string();
    result = run({picture, out.string()}, {{"VANTREL_MASTER", gone}});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "vantrel-make: Cannot read the saver program " + gone + ": No such file or directory\n");
    EXPECT_FALSE(fs::exists(out));

    // An existing output is the harder case: the write has to fail without harming what was there
    // before.
    const Bytes old(10, 'o');
    writeFile(out, old);
    // Half the executable part is too little for any saver, so the write must break off midway,
    // whatever the picture's size.
    result = run({picture, out.string()}, {}, layout.executablePartSize / 2);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "vantrel-make: Cannot write " + out.string() + ": File too large\n");
    EXPECT_TRUE(readFile(out) == old);
    // The one entry is the old out.scr. A second would be a partly written file left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A description the saver file cannot keep exactly, and an output that is the picture itself or
// no regular file, are refused with exit 2 before anything is read or written.
TEST_F(VantrelMakeTest, ADescriptionOrAnOutputItCannotKeepIsRefusedAndNothingChanged)
{
    const auto photo = dir / "photo.bmp";
    writeFile(photo, readFile(picture));
    const auto image = readFile(photo);
    // A hard link is another name for the same file and a symlink leads to it, so comparing path
    // strings would not find that the output is the picture. Writing to either could destroy the
    // source.
    fs::create_hard_link(photo, dir / "hard.scr");
    fs::create_symlink(photo, dir / "soft.scr");
    fs::create_symlink("/dev/null", dir / "null.scr");
    fs::create_directory(dir / "folder.scr");
    // Opening a FIFO for writing normally waits until a reader appears. The tool has to look at
    // the file's type first, or this case would hang.
    ASSERT_EQ(mkfifo((dir / "fifo.scr").c_str(), 0600), 0);
    // Taken before the PNG exists; its name is added further down, once it has been made.
    const auto names = testsupport::fileNamesIn(dir.path());
    const std::string p = photo.string();
    const std::string out = (dir / "out.scr").string();
    const std::string cyrillic = (dir / "\u0424\u043E\u0442\u043E.scr").string();

    struct Case {
        std::vector<std::string> arguments;
        std::string says;
    };
    // Characters are counted from 1 and by character, not by byte: in "ab" followed by U+4E2D the
    // culprit is number 3. In "ok\xC3" the last byte opens a two-byte sequence that never ends.
    // The Cyrillic output name is refused because, with no description given, the name itself
    // would have to serve as one.
    const Case cases[] = {
        {{"--description", "\u041F\u0440\u0438\u0432\u0435\u0442", p, out},
         "the description cannot keep '\u041F' (U+041F, character 1), which is not in the Windows Western code page"},
        {{"--description", "ab\u4e2d\u6587", p, out}, "the description cannot keep '\u4e2d' (U+4E2D, character 3)"},
        {{"--description", "ok\xC3", p, out}, "the description cannot keep character 3, which is not valid UTF-8"},
        {{p, cyrillic},
         "the file name '\u0424\u043E\u0442\u043E' cannot be the description: it holds '\u0424' (U+0424, character 1)"},
        {{p, p}, "Cannot write " + p + ": it is the picture itself"},
        {{p, (dir / "hard.scr").string()}, "it is the picture itself"},
        {{p, (dir / "soft.scr").string()}, "it is the picture itself"},
        {{p, (dir / "null.scr").string()}, "it is a device, not a regular file"},
        {{p, (dir / "fifo.scr").string()}, "it is a FIFO, not a regular file"},
        {{p, (dir / "folder.scr").string()}, "it is a folder, not a regular file"},
        // A picture made into a bitmap in memory is the picture all the same.
        {{(dir / "photo.png").string(), (dir / "photo.png").string()}, "it is the picture itself"},
    };
    // Has to happen before the loop, as the last case uses photo.png as both picture and output.
    // If the conversion fails, the test stops here.
    ASSERT_TRUE(picturetest::runProgram({"convert", p, (dir / "photo.png").string()}));
    const auto png = readFile(dir / "photo.png");
    auto allNames = names;
    allNames.push_back("photo.png");
    // The added name is sorted into place because the vectors are compared element by element.
    std::sort(allNames.begin(), allNames.end());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const auto result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("vantrel-make: "), std::string::npos);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("no saver written"), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << "one line";
        // The same list before and after shows that no saver was made and nothing was renamed or
        // removed; the checks below add that contents and file types survived too.
        EXPECT_EQ(testsupport::fileNamesIn(dir.path()), allNames);
        EXPECT_TRUE(readFile(photo) == image);
        EXPECT_TRUE(readFile(dir / "photo.png") == png);
        EXPECT_EQ(fs::status(dir / "fifo.scr").type(), fs::file_type::fifo);
        // A tool that wrote a new file and renamed it over the output would have turned this link
        // into a regular file.
        EXPECT_TRUE(fs::is_symlink(dir / "null.scr"));
    }
}

// The expected file is built by hand from the first saver, changing only its description. Any
// other difference, such as the first saver's picture being carried along twice, shows up in the
// size or the final comparison.
TEST_F(VantrelMakeTest, TheMasterCanBeChosen)
{
    // A saver made by the tool serves as a master too: its executable part is the program's.
    const auto first = dir / "first";
    ASSERT_EQ(run({"--description", "First", picture, first.string()}).exitCode, 0);
    const auto second = dir / "second";
    const auto result = run({"--description", "Second", picture, second.string()}, {{"VANTREL_MASTER", first.string()}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto expected = readFile(first);
    const auto made = readFile(second);
    ASSERT_EQ(made.size(), expected.size());
    const std::string text = "SCRNSAVE Second";
    // "SCRNSAVE Second" has 15 characters, one more than "SCRNSAVE First", so the length byte
    // changes along with the text.
    expected[layout.descriptionFieldOffset] = std::uint8_t(text.size());
    std::copy(text.begin(), text.end(), expected.begin() + layout.descriptionFieldOffset + 1);
    expected[layout.descriptionFieldOffset + 1 + text.size()] = 0;
    EXPECT_TRUE(made == expected);
}

}

// Checks the conversion from two sides: the saver's tail must equal what the library makes of the
// same picture, and the saver's loader must accept it.
TEST_F(VantrelMakeTest, APictureBecomesTheBitmapTheSaverCarries)
{
    // Must be the same colour as in the --background argument below, since the expected bitmap is
    // made with it and the two are compared byte for byte.
    const vantrel::BackgroundColor background{10, 20, 30};
    for (const char* name : {"palette-alpha.png", "alpha.png", "baseline.jpg", "transparent.gif", "alpha.webp"}) {
        SCOPED_TRACE(name);
        const auto path = (picturetest::pictures() / name).string();
        const auto out = dir / "made.scr";
        const auto result = run({"--background", "10,20,30", path, out.string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const auto made = readFile(out);
        const Bytes tail(made.begin() + layout.executablePartSize, made.end());
        EXPECT_TRUE(tail == *ChosenPicture::open(path)->bitmapFor(background));
        // The saver's own loader reads it from the saver file.
        auto palette = PaletteBuffer::allocate();
        // The loader is given the offset where the executable part ends, which is where the
        // appended bitmap begins.
        const auto loaded = ImageLoader::LoadImage(out.string(), layout.executablePartSize, *palette);
        ASSERT_TRUE(loaded.image) << describe(loaded.problem);
        EXPECT_FALSE(loaded.image->isTooLarge());
    }
}

// Without --fit the picture keeps its size and the user is told about the option; with it, the
// picture is brought within the limit and the warning goes away.
TEST_F(VantrelMakeTest, ALargePictureIsScaledOnlyWithFit)
{
    const auto large = (picturetest::pictures() / "large.png").string();
    const auto out = dir / "large.scr";
    auto result = run({large, out.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("4000 x 3000 pixels"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--fit"), std::string::npos) << result.err;
    // Reads the file anew at every call, so it describes the latest run. A stored copy would go
    // stale, because the runs below write to the same output.
    auto tailBytes = [&] {
        const auto made = readFile(out);
        return Bytes(made.begin() + layout.executablePartSize, made.end());
    };
    auto tail = [&] { return picturetest::decode(tailBytes()); };
    ASSERT_TRUE(tail().pixels);
    EXPECT_EQ(tail().pixels->size(), (platform::Size{4000, 3000}));

    result = run({"--fit", large, out.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto fitted = tail();
    ASSERT_TRUE(fitted.pixels);
    // The limit is on the number of pixels, not on width or height alone.
    EXPECT_LE(fitted.pixels->width() * fitted.pixels->height(), 100000);
    EXPECT_TRUE(fitted.turnable);

    // A bitmap the effects do not turn: carried unchanged, or converted with --fit.
    const auto deep = (picturetest::pictures() / "deep16.bmp").string();
    result = run({deep, out.string()});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find("a 16-bit bitmap"), std::string::npos) << result.err;
    EXPECT_TRUE(tailBytes() == readFile(deep));
    result = run({"--fit", deep, out.string()});
    ASSERT_EQ(result.exitCode, 0);
    // Here --fit changes the format and not just the size: the 16-bit bitmap comes out with 24
    // bits, which the effects can turn.
    EXPECT_EQ(tail().bits, 24);
    EXPECT_TRUE(tail().turnable);

    // 316 x 316 fits as it is: no note, nothing scaled.
    result = run({"--fit", (picturetest::pictures() / "316.png").string(), out.string()});
    // 316 x 316 is 99,856 pixels, while 317 x 317 would be 100,489, so this is the largest square
    // that needs no scaling.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(tail().pixels->size(), (platform::Size{316, 316}));
}

// A 12-megapixel photo, four colours in its quarters (one turned by its camera), fitted: the
// bitmap has the fitted size and the quarters' colours where they are shown, and fitting took
// about one copy of the picture's pixels at most (decoding it at full size several times over
// took 200 MB).
TEST_F(VantrelMakeTest, ALargePhotoIsFittedInLittleMemory)
{
    // Each quarter is 2000 x 1500, which makes 4000 x 3000 in all: red and lime above, blue and
    // white below.
    const std::string quarters = (pictures / "quarters.ppm").string();
    ASSERT_TRUE(picturetest::runProgram({"convert", "(", "-size", "2000x1500", "xc:red", "xc:lime", "+append", ")", "(", "-size",
        "2000x1500", "xc:blue", "xc:white", "+append", ")", "-append", quarters}));
    ASSERT_TRUE(picturetest::runProgram({"convert", quarters, "-quality", "90", (pictures / "photo.jpg").string()}));
    ASSERT_TRUE(picturetest::runProgram({"convert", quarters, "PNG24:" + (pictures / "photo.png").string()}));
    // Orientation 6 tells a viewer to turn the stored pixels a quarter clockwise. The pixels are
    // those of photo.jpg, so only a tool that heeds the tag gets this case right.
    writeFile(pictures / "turned.jpg", picturetest::withOrientation(readFile(pictures / "photo.jpg"), 6));

    constexpr std::uint32_t red = 0xFF0000, lime = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;
    // 365 x 273 is 99,645 pixels, and 366 x 274 would be 100,284, over the limit. The turned photo
    // has the two sides swapped. JPEG is lossy, so its colours may be off by 8 a channel; PNG must
    // match exactly.
    const struct {
        const char* file;
        platform::Size fitted;
        std::uint32_t topLeft, topRight, bottomLeft, bottomRight; // as shown
        int off;                                                    // per colour channel
    } photos[] = {
        {"photo.jpg", {365, 273}, red, lime, blue, white, 8},
        {"photo.png", {365, 273}, red, lime, blue, white, 0},
        // Turned a quarter clockwise: the left column comes to the top, bottom first.
        {"turned.jpg", {273, 365}, blue, red, white, lime, 8},
    };
    constexpr long megabyteInKb = 1024;
    for (const auto& p : photos) {
        SCOPED_TRACE(p.file);
        const auto out = dir / "fitted.scr";
        const auto result = run({"--fit", (pictures / p.file).string(), out.string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto made = readFile(out);
        const auto fitted = picturetest::decode(Bytes(made.begin() + layout.executablePartSize, made.end()));
        ASSERT_TRUE(fitted.pixels);
        ASSERT_EQ(fitted.pixels->size(), p.fitted);
        const int w = p.fitted.width, h = p.fitted.height;
        // The samples lie in the middle of the quarters, for 365 x 273 at x 91 and 273 and y 68
        // and 204. Near the borders, scaling may blend neighbouring colours.
        const struct {
            int x, y;
            std::uint32_t colour;
        } samples[] = {{w / 4, h / 4, p.topLeft}, {3 * w / 4, h / 4, p.topRight}, {w / 4, 3 * h / 4, p.bottomLeft},
            {3 * w / 4, 3 * h / 4, p.bottomRight}};
        for (const auto& s : samples) {
            const std::uint32_t shown = fitted.pixels->pixel(s.x, s.y);
            // Goes through the three channels a byte at a time. Subtracting whole colours would
            // let a small error in red count as a huge one.
            for (int shift = 0; shift < 24; shift += 8)
                EXPECT_LE(std::abs(int((shown >> shift) & 0xFF) - int((s.colour >> shift) & 0xFF)), p.off)
                    << s.x << "," << s.y << ": " << std::hex << shown;
        }
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizer keeps what is freed for a while, so only the plain build is measured.
        EXPECT_LT(result.peakMemoryKb, (48 + 40) * megabyteInKb) << "4 bytes a pixel of 12 megapixels, and 40 MB";
#endif
    }
}

// Asked to fit, a bad picture is refused all the same.
TEST_F(VantrelMakeTest, ABadPictureExitsTwoAndWritesNothing)
{
    // Each bad picture is written to `pictures`, not `dir`, so that `dir` must still be empty
    // after the run.
    for (const auto& b : picturetest::badPictures()) {
        SCOPED_TRACE(b.name);
        const auto path = (pictures / b.name).string();
        writeFile(path, b.bytes);
        const auto out = dir / "bad.scr";
        const auto result = run({"--fit", path, out.string()});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("vantrel-make: " + path + ": "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(b.says), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

// Cut short, claiming more than the file holds, or too large: refused from the file's framing
// and header before it is decoded, in one line that says what is missing, and nothing written.
TEST_F(VantrelMakeTest, APictureCutShortOrLyingIsRefusedWithWhatIsWrong)
{
    for (const auto& b : picturetest::badPictures()) {
        SCOPED_TRACE(b.name);
        const auto in = pictures / b.name;
        writeFile(in, b.bytes);
        const auto out = dir / "bad.scr";
        const auto result = run({in.string(), out.string()});
        EXPECT_EQ(result.exitCode, 2);
        // `rfind` with position 0 can only match at the very start, so this asks whether the
        // message begins with the text; nothing may be printed ahead of it.
        EXPECT_EQ(result.err.rfind("vantrel-make: " + in.string() + ": ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(b.says), std::string::npos) << result.err;
        // No decoder's own complaint besides: the file was not decoded.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(fs::is_empty(dir.path()));
        // A length is never taken at its word: a 78-byte file claiming 2 GB takes no 2 GB.
        EXPECT_LT(result.peakMemoryKb, 400 * 1024);
    }
}

// A pipe never ends its open, /dev/zero never ends its bytes: both are refused at once, and
// nothing is written.
TEST_F(VantrelMakeTest, PipesAndDevicesAreNoPictures)
{
    // Nobody ever writes to this FIFO, so a plain open for reading would wait for good and hang
    // the test.
    ASSERT_EQ(mkfifo((dir / "p").c_str(), 0600), 0);
    for (const std::string& source : {(dir / "p").string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(source);
        const auto result = run({source, (dir / "x.scr").string()});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("not a regular file"), std::string::npos) << result.err;
    }
    // Only the FIFO made above may remain; an x.scr beside it would mean that output was begun for
    // a source that was refused.
    EXPECT_EQ(testsupport::fileNamesIn(dir.path()), std::vector<std::string>{"p"});
}

