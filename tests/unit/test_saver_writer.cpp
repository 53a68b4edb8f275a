/*
 * Builds savers with SaverWriter from a master program and a picture, then compares the resulting
 * files byte for byte with a copy assembled by the fixture. The other half drives the writer into
 * refusals and failures, checking the outcome, the message text and that the folder and any older
 * target are as they were. Listing the whole folder after a write is the recurring check, since it
 * also shows temporary files left behind. Paths, layout and picture come from the fixture, and
 * each test works in its own temporary folder.
 */
#include "saverfile/SaverFileLayout.h"
#include "saverfile/SaverWriter.h"
#include "saverfile/StartupReading.h"
#include "saverfile/SaverContent.h"
#include "support/RunningMaster.h"
#include "support/Bytes.h"
#include "support/MasterFileTest.h"
#include "support/ScopedWindowsDirectory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vantrel;
using testsupport::Bytes;
using testsupport::fileNamesIn;
using testsupport::put32;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace fs = std::filesystem;

namespace {

class SaverWriterTest : public testsupport::MasterFileTest {
protected:
    vantrel::SaverContent content;

protected:
    void SetUp() override
    {
        MasterFileTest::SetUp();
        picture = testsupport::writeSamplePicture(pictures / "sample.bmp");
    }

    SaverWriter writer() const { return SaverWriter(testsupport::masterPath().string(), layout); }

    // What a new saver must hold: the master's executable part, then the image file, with the
    // config block and the description field written over.
    Bytes expected(const Bytes& image, const SaverWriter::Settings& settings, const std::string& keptDescription) const
    {
        // Only the first executablePartSize bytes come from the master; whatever the master holds
        // after them is not carried over, and the image starts exactly there.
        Bytes bytes(master.begin(), master.begin() + layout.executablePartSize);
        bytes.insert(bytes.end(), image.begin(), image.end());
        const std::size_t config = layout.configBlockOffset;
        const auto& colour = settings.backgroundColor;
        // Red goes in the lowest byte: {10, 20, 30} becomes 10 + 20 * 256 + 30 * 65536, or
        // 0x1E140A.
        put32(bytes, config, colour.red | colour.green << 8 | colour.blue << 16);
        put32(bytes, config + 4, 0);
        put32(bytes, config + 8, 2);
        put32(bytes, config + 12, 1);
        put32(bytes, config + 16, settings.flipImage);
        put32(bytes, config + 20, settings.twirlImage);
        put32(bytes, config + 24, settings.invertImage);
        // The field is a length byte, the text with its fixed nine-character prefix, then sixteen
        // zero bytes. Bytes beyond those zeros stay as the master has them, so a short description
        // does not clear the rest of the field.
        const std::string text = "SCRNSAVE " + keptDescription;
        std::size_t at = layout.descriptionFieldOffset;
        bytes[at++] = std::uint8_t(text.size());
        for (char c : text)
            bytes[at++] = std::uint8_t(c);
        for (int i = 0; i < 16; ++i)
            bytes[at++] = 0;
        return bytes;
    }

    TempDir dir;
    // Kept apart from dir so that the sample picture never appears in the listings of the folder
    // the savers are written to.
    TempDir pictures;
    std::string picture;
};

TEST_F(SaverWriterTest, WritesTheExecutablePartAndThePictureWithTheSettingsPatchedIn)
{
    const std::string thirty = "Thirty characters, exactly 30!";
    // Guards the boundary cases below: they prove a cut at thirty only if this text is exactly
    // that long.
    ASSERT_EQ(thirty.size(), 30u);
    const auto empty = dir / "empty.bmp";
    writeFile(empty, {});

    struct Case {
        const char* name;
        std::string image;
        SaverWriter::Settings settings;
        // The part of the description that must survive: thirty characters pass whole, while the
        // thirty-first, the "X", is dropped without failing the write.
        std::string kept;
    };
    const Case cases[] = {
        {"thirty characters", picture, {{10, 20, 30}, true, false, true, thirty}, thirty},
        {"thirty-one characters", picture, {{255, 0, 128}, false, true, false, thirty + "X"}, thirty},
        {"a long description", picture, {{0, 0, 0}, true, true, true, thirty + " and then some"}, thirty},
        {"no description", picture, {{192, 192, 192}, false, false, false, ""}, ""},
        {"high codes", picture, {{1, 2, 3}, true, true, false, "Caf\xE9 \x80"}, "Caf\xE9 \x80"},
        {"an empty image file", empty.string(), {{7, 8, 9}, true, false, false, "Empty"}, "Empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = dir / "new.scr";
        const auto result = writer().write(target.string(), c.image, c.settings);
        ASSERT_TRUE(result.written()) << result.message;
        EXPECT_TRUE(result.message.empty());
        const auto written = readFile(target);
        const auto image = readFile(c.image);
        // Checked before the contents, so that a wrong length is reported as such. With the empty
        // image the saver is just the executable part.
        ASSERT_EQ(written.size(), layout.executablePartSize + image.size());
        EXPECT_TRUE(written == expected(image, c.settings, c.kept));
        // The length byte counts the nine characters of "SCRNSAVE " too: 39 for a full
        // thirty-character description, 9 for none.
        EXPECT_EQ(written[layout.descriptionFieldOffset], 9 + c.kept.size());
    }
}

TEST_F(SaverWriterTest, AWrittenSaverReadsBackAsAGeneratedSaver)
{
    testsupport::ScopedWindowsDirectory windows;
    const auto target = dir / "mine.scr";
    ASSERT_TRUE(writer().write(target.string(), picture, {{10, 20, 30}, true, false, true, "My own saver"}).written());

    // Starts from default values so that the settings checked below can only come from the file.
    // The reader learns the path from moduleFileName, which therefore has to be set after this
    // reset.
    content = SaverContent{};
    content.moduleFileName = target.string();
    SaverFileError error;
    ASSERT_TRUE(testsupport::readSaverFileInto(content, layout, error)) << error.message;
    EXPECT_EQ(content.saverKind, SaverKind::GeneratedSaver);
    EXPECT_EQ(content.backgroundColor, (BackgroundColor{10, 20, 30}));
    EXPECT_TRUE(content.flipImage);
    EXPECT_FALSE(content.twirlImage);
    EXPECT_TRUE(content.invertImage);
    EXPECT_EQ(content.saverDescription, "My own saver");
    EXPECT_EQ(content.settingsSection, "Screen Saver.My own saver");
    content = SaverContent{};
}

TEST_F(SaverWriterTest, TheTargetIsNamedExactlyAndIsAProgram)
{
    // The umask belongs to the whole process, so the old value is kept and put back at the end.
    // Under 022 a program's 0777 becomes 0755; under 077 it becomes 0700, which is owner_all.
    const mode_t saved = ::umask(022);
    for (const char* name : {"Lower.scr", "NO EXTENSION", "saver.SCR.bak"}) {
        SCOPED_TRACE(name);
        const auto target = dir / name;
        ASSERT_TRUE(writer().write(target.string(), picture, {}).written());
        // One entry with exactly this name shows that the writer neither adds an extension nor
        // changes the case, and that no temporary file remains.
        EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{name});
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        // The mask drops the file type bits but keeps set-user-ID, set-group-ID and sticky, so
        // none of those may be set either.
        EXPECT_EQ(info.st_mode & 07777, 0755u);
        fs::remove(target);
    }
    ::umask(077);
    const auto target = dir / "private.scr";
    ASSERT_TRUE(writer().write(target.string(), picture, {}).written());
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_all);
    ::umask(saved);
}

TEST_F(SaverWriterTest, ALongerFileOfTheSameNameIsReplacedWhole)
{
    const auto target = dir / "again.scr";
    // Filled with 0xAB at twice the master's size, so that a tail surviving from the old file
    // would spoil the comparison below.
    writeFile(target, Bytes(master.size() * 2, 0xAB));
    const SaverWriter::Settings settings{{1, 2, 3}, false, false, true, "Again"};
    ASSERT_TRUE(writer().write(target.string(), picture, settings).written());
    EXPECT_TRUE(readFile(target) == expected(readFile(picture), settings, "Again"));
    EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"again.scr"});
}

TEST_F(SaverWriterTest, AFailureWritesNothingAndKeepsAnExistingTarget)
{
    const Bytes old = {'o', 'l', 'd'};
    const auto shortSource = dir / "short";
    // One byte less than the executable part, the smallest shortfall that must count as a source
    // cut short.
    writeFile(shortSource, Bytes(master.begin(), master.begin() + layout.executablePartSize - 1));
    const auto target = (dir / "kept.scr").string();
    const auto missing = (dir / "missing.bmp").string();
    const auto noFolder = (dir / "no" / "such.scr").string();

    struct Case {
        const char* name;
        std::string source;
        std::string image;
        std::string target;
        SaverWriter::Outcome outcome;
        std::string message;
    };
    const std::string masterPath = testsupport::masterPath().string();
    const Case cases[] = {
        {"the picture is missing", masterPath, missing, target, SaverWriter::Outcome::ImageUnreadable,
         "Cannot read the picture " + missing + ": No such file or directory"},
        {"the picture is a folder", masterPath, dir.path().string(), target, SaverWriter::Outcome::ImageUnreadable,
         "Cannot read the picture " + dir.path().string() + ": Is a directory"},
        {"the program is missing", (dir / "gone").string(), picture, target, SaverWriter::Outcome::SourceUnreadable,
         "Cannot read the saver program " + (dir / "gone").string() + ": No such file or directory"},
        {"the program is cut short", shortSource.string(), picture, target, SaverWriter::Outcome::SourceUnreadable,
         "Cannot read the saver program " + shortSource.string() + ": the file is too short"},
        {"the folder is missing", masterPath, picture, noFolder, SaverWriter::Outcome::TargetUnwritable,
         "Cannot write " + noFolder + ": No such file or directory"},
        {"the target is a folder", masterPath, picture, dir.path().string() + "/sub",
         SaverWriter::Outcome::TargetRefused, "Cannot write " + dir.path().string() + "/sub: it is a folder, not a regular file"},
    };
    // Made before the loop because the last case names it as its target; the listing and the
    // emptiness check below rely on it as well.
    fs::create_directory(dir / "sub");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each case, so that every round starts with the old contents in place,
        // including those whose own target is another path.
        writeFile(target, old);
        const auto result = SaverWriter(c.source, layout).write(c.target, c.image, {});
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.message, c.message);
        EXPECT_TRUE(readFile(target) == old);
        EXPECT_EQ(fileNamesIn(dir.path()), (std::vector<std::string>{"kept.scr", "short", "sub"}));
        // A folder given as the target must not receive the saver, or a temporary file, inside it.
        EXPECT_TRUE(fs::is_empty(dir / "sub"));
    }
}

// A target that is what the saver is made from, under any name, or that is no regular file, is
// refused before anything is written: a slip must not cost the picture or a device.
TEST_F(SaverWriterTest, ATargetThatIsThePictureTheProgramOrNoRegularFileIsRefused)
{
    const auto photo = dir / "photo.bmp";
    const Bytes image = readFile(picture);
    writeFile(photo, image);
    const auto program = dir / "vantrel";
    writeFile(program, master);
    // A hard link is a second name for the same file, with no path to resolve, so only comparing
    // the files' identity can reveal that it is the picture. The symbolic links below test the
    // other way of reaching a file under another name.
    fs::create_hard_link(photo, dir / "hard.scr");
    fs::create_symlink(photo, dir / "soft.scr");
    fs::create_symlink(program, dir / "master.scr");
    fs::create_symlink("/dev/null", dir / "null.scr");
    // Opening a FIFO for writing normally waits for a reader, and there is none here, so the type
    // has to be known before such an open.
    ASSERT_EQ(mkfifo((dir / "fifo.scr").c_str(), 0600), 0);
    // Taken once all the links and the FIFO exist, so that any file added or removed by a refused
    // write shows up.
    const auto names = fileNamesIn(dir.path());

    struct Case {
        std::string target;
        bool fromMemory; // the bitmap made in memory from the picture file
        std::string why;
    };
    const Case cases[] = {
        {photo.string(), false, "it is the picture itself"},
        {photo.string(), true, "it is the picture itself"},
        {(dir / "hard.scr").string(), false, "it is the picture itself"},
        {(dir / "soft.scr").string(), true, "it is the picture itself"},
        {program.string(), false, "it is the saver program the new saver is copied from"},
        {(dir / "master.scr").string(), true, "it is the saver program the new saver is copied from"},
        {(dir / "null.scr").string(), false, "it is a device, not a regular file"},
        {(dir / "fifo.scr").string(), true, "it is a FIFO, not a regular file"},
    };
    // Copies from the program in this folder instead of the shared master, which makes program and
    // its link master.scr the source that a target must not be.
    const SaverWriter fromCopy(program.string(), layout);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + (c.fromMemory ? ", from memory" : ""));
        // Image bytes in memory carry no file name, so the picture's path is passed as well; that
        // is what the target can be compared with.
        const auto result = c.fromMemory ? fromCopy.write(c.target, image, {}, photo.string())
                                         : fromCopy.write(c.target, photo.string(), {});
        EXPECT_EQ(result.outcome, SaverWriter::Outcome::TargetRefused);
        EXPECT_EQ(result.message, "Cannot write " + c.target + ": " + c.why);
        EXPECT_EQ(fileNamesIn(dir.path()), names);
        EXPECT_TRUE(readFile(photo) == image);
        EXPECT_TRUE(readFile(program) == master);
        // Contents alone would not show a target swapped for a new file. The FIFO must still be a
        // FIFO and null.scr still a link, which a rename over either name would have changed.
        EXPECT_EQ(fs::status(dir / "fifo.scr").type(), fs::file_type::fifo);
        EXPECT_TRUE(fs::is_symlink(dir / "null.scr"));
    }
    // A free name, or a link that leads nowhere, is written as before.
    fs::create_symlink(dir / "nowhere", dir / "dangling.scr");
    for (const char* name : {"new.scr", "dangling.scr"})
        EXPECT_TRUE(fromCopy.write((dir / name).string(), photo.string(), {}).written()) << name;
}

TEST_F(SaverWriterTest, ALayoutOutsideTheExecutablePartIsRefused)
{
    SaverFileLayout wrong = layout;
    // Ends the executable part four bytes into the config block, whose values reach 28 bytes past
    // its offset. Patching the rest would land in the picture, so the layout is refused and no
    // target appears.
    wrong.executablePartSize = layout.configBlockOffset + 4;
    const auto target = dir / "wrong.scr";
    const auto result = SaverWriter(testsupport::masterPath().string(), wrong).write(target.string(), picture, {});
    EXPECT_EQ(result.outcome, SaverWriter::Outcome::SourceUnreadable);
    EXPECT_FALSE(fs::exists(target));
}

// A disk that fills up while the saver is written: a file size limit, in a child process so that
// the limit stays there.
TEST_F(SaverWriterTest, AFullDiskLeavesNoFileAndSaysSo)
{
    const auto target = dir / "full.scr";
    const Bytes old(100, 'x');
    writeFile(target, old);

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Half the executable part is less than any saver needs, so the limit is met while the
        // program is still being copied, before the picture's turn.
        testsupport::limitFileSize(layout.executablePartSize / 2);
        const auto result = writer().write(target.string(), picture, {});
        // A failed expectation in the child would not count in the parent's test run, so the child
        // only sends the outcome's number and the message, and the parent judges them. It leaves
        // through _exit, which skips the exit handlers and buffered output inherited from the
        // parent.
        const std::string report = std::to_string(int(result.outcome)) + "\n" + result.message;
        const bool sent = ::write(pipeEnds[1], report.data(), report.size()) == ssize_t(report.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[256];
    // The read returns 0 only when every write end is closed, which is why the parent closes its
    // own first. Reading comes before waitpid so that the child cannot be stuck on a full pipe.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, std::size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit status 0 means that the whole report was sent; whether the write failed as it should is
    // decided from the report.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // "File too large" is the system's text for EFBIG, the error for a write beyond the file size
    // limit.
    EXPECT_EQ(report, std::to_string(int(SaverWriter::Outcome::TargetUnwritable)) + "\nCannot write " + target.string()
                          + ": File too large");
    EXPECT_TRUE(readFile(target) == old);
    EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"full.scr"});
}


// The picture is copied as far as its own headers say it reaches; pipes, devices and folders are
// refused before anything is written (a copy of /dev/zero once ran until the disk was full).
TEST_F(SaverWriterTest, OnlyThePictureItselfIsCopiedAndOnlyFromAFile)
{
    const Bytes image = readFile(picture);
    Bytes trailing = image;
    // The added 50000 bytes lie beyond the size the picture's headers give, so the saver must come
    // out as long as if they were absent.
    trailing.resize(image.size() + 50000, 0xEE);
    writeFile(dir / "trailing.bmp", trailing);
    const auto target = dir / "saver.scr";
    ASSERT_TRUE(writer().write(target.string(), (dir / "trailing.bmp").string(), {}).written());
    EXPECT_EQ(fs::file_size(target), layout.executablePartSize + image.size());

    ASSERT_EQ(mkfifo((dir / "fifo.bmp").c_str(), 0600), 0);
    // A FIFO without a writer would block a plain open, and /dev/zero never reaches an end, so
    // neither may be handled by reading until the data stops.
    for (const std::string& source : {(dir / "fifo.bmp").string(), std::string("/dev/zero"), dir.path().string()}) {
        SCOPED_TRACE(source);
        const auto result = writer().write((dir / "refused.scr").string(), source, {});
        EXPECT_EQ(result.outcome, SaverWriter::Outcome::ImageUnreadable);
        // Position 0 means that the message begins with this text; the reason after the colon is
        // left open here.
        EXPECT_EQ(result.message.find("Cannot read the picture " + source + ": "), 0u) << result.message;
    }
    EXPECT_EQ(fileNamesIn(dir.path()), (std::vector<std::string>{"fifo.bmp", "saver.scr", "trailing.bmp"}));
}

}
