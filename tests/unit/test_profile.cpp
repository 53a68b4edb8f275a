/*
 * Checks Profile, a settings file in INI form, from simple reads up to several processes sharing
 * it. Writes wait in memory and lie over what the file holds; a flush puts them on top of the
 * file's present content and replaces it as a whole. The early tests cover parsing, permissions,
 * kept text and reloading within one process. The last two fork children, to kill flushes midway
 * and to let writers compete, and judge the outcome by the file on disk.
 */
#include "platform/system/Profile.h"

#include "platform/system/ProfileDocument.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::Profile;
using testsupport::readText;
using testsupport::TempDir;

void writeText(const fs::path& path, std::string_view text)
{
    testsupport::writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The mask drops the file type but keeps the set-id and sticky bits, so a match with 0600 also
// shows those are off. A failed stat is reported and gives 0, as info starts out zeroed.
unsigned permissions(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Members are initialised in the order they are declared, so dir has to stay above path. The file
// itself is not created here; a test that needs one writes it first.
class ProfileFile : public ::testing::Test {
protected:
    TempDir dir;
    fs::path path = dir / "CONTROL.INI";
};

TEST_F(ProfileFile, MissingFileReadsAsDefaultsAndIsNotCreatedByReading)
{
    Profile profile(path.string());
    EXPECT_EQ(profile.getString("ScreenSaver", "Password", "", 41), "");
    EXPECT_EQ(profile.getString("ScreenSaver", "Password", "fallback", 41), "fallback");
    EXPECT_EQ(profile.getInt("Screen Saver.Vantrel 1.5", "FlipImage", 1), 1);
    // With nothing pending a flush succeeds without touching the disk, so merely reading settings
    // leaves no file behind.
    EXPECT_TRUE(profile.flush());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ProfileFile, ReadsIntegersAndCutsStrings)
{
    writeText(path, "[S]\nA=12abc\nB=-3\nC=   7\nD=abc\nE=\nF=  \nLong=" + std::string(45, 'x') + "\n");
    Profile profile(path.string());
    struct Case {
        const char* key;
        int value;
    };
    // Reading stops at the first character that is not a digit, so 12abc is 12 and abc is 0. An
    // empty or blank value counts as missing and gives the default 9. The lookup asks for section
    // s while the file has S, so case does not matter.
    const Case cases[] = {{"A", 12}, {"B", -3}, {"C", 7}, {"D", 0}, {"E", 9}, {"F", 9}, {"Missing", 9}};
    for (const Case& c : cases)
        EXPECT_EQ(profile.getInt("s", c.key, 9), c.value) << c.key;

    // The size counts a closing zero as a C buffer would: 41 leaves room for 40 characters, and 1
    // or 0 for none. The default is cut by the same rule, so size 5 turns "default text" into
    // "defa".
    EXPECT_EQ(profile.getString("S", "Long", "", 41), std::string(40, 'x'));
    EXPECT_EQ(profile.getString("S", "Long", "", 1), "");
    EXPECT_EQ(profile.getString("S", "Long", "", 0), "");
    EXPECT_EQ(profile.getString("S", "Missing", "default text", 5), "defa");
}

TEST_F(ProfileFile, WritesStayInMemoryUntilTheFlush)
{
    writeText(path, "[S]\nK=old\n");
    Profile profile(path.string());
    ASSERT_TRUE(profile.writeString("S", "K", "new"));
    EXPECT_EQ(profile.getString("S", "K", "", 100), "new");
    EXPECT_EQ(readText(path), "[S]\nK=old\n");
    // A second Profile has no part in the first one's pending writes, so it still finds the old
    // value on disk.
    EXPECT_EQ(Profile(path.string()).getString("S", "K", "", 100), "old");

    ASSERT_TRUE(profile.flush());
    EXPECT_FALSE(profile.hasPendingWrites());
    EXPECT_EQ(readText(path), "[S]\nK=new\n");
    EXPECT_EQ(Profile(path.string()).getString("S", "K", "", 100), "new");
}

TEST_F(ProfileFile, FlushCreatesTheFoldersAndAPrivateFile)
{
    const fs::path nested = dir / "config" / "vantrel" / "CONTROL.INI";
    Profile profile(nested.string());
    ASSERT_TRUE(profile.writeString("S", "K", "v"));
    ASSERT_TRUE(profile.flush());
    EXPECT_EQ(readText(nested), "[S]\nK=v\n");
    EXPECT_EQ(permissions(nested), 0600u);
    EXPECT_EQ(permissions(dir / "config" / "vantrel"), 0700u);

    // A file that was readable by others becomes private at its next flush.
    writeText(path, "[S]\n");
    fs::permissions(path, fs::perms(0644));
    Profile existing(path.string());
    existing.writeString("S", "K", "v");
    ASSERT_TRUE(existing.flush());
    EXPECT_EQ(permissions(path), 0600u);
    // Nothing but the file itself and the lock its flushes take turns on is left in the folder.
    EXPECT_EQ(testsupport::fileNamesIn(dir.path()), (std::vector<std::string>{".CONTROL.INI.lock", "CONTROL.INI", "config"}));
}

// The edits must follow the file's own habits. An existing key is matched without regard to case
// and keeps its spelling, though the blanks around its value go. A new key comes right after the
// section's last key, or after the header of an empty section, and takes the file's CRLF line
// ends. The last line still has no line break afterwards.
TEST_F(ProfileFile, AWriteKeepsEveryOtherLineOfAMessyFile)
{
    const std::string longLine(3 << 20, 'L');
    const std::string before = "; written by hand\r\n\x7f\x80 junk \x01\r\n[Empty]\r\n[Screen Saver.Vantrel 1.5]\r\n"
                               "flipimage = 0 \r\n" + longLine + "\r\nno key here\r\n[Other]\r\nPassword=stays";
    writeText(path, before);
    Profile profile(path.string());
    EXPECT_EQ(profile.getInt("Screen Saver.Vantrel 1.5", "FlipImage", 1), 0);
    ASSERT_TRUE(profile.writeString("Screen Saver.Vantrel 1.5", "FlipImage", "1"));
    ASSERT_TRUE(profile.writeString("Screen Saver.Vantrel 1.5", "TwirlImage", "0"));
    ASSERT_TRUE(profile.writeString("empty", "K", "v"));
    ASSERT_TRUE(profile.flush());
    const std::string after = "; written by hand\r\n\x7f\x80 junk \x01\r\n[Empty]\r\nK=v\r\n[Screen Saver.Vantrel 1.5]\r\n"
                              "flipimage=1\r\nTwirlImage=0\r\n" + longLine + "\r\nno key here\r\n[Other]\r\nPassword=stays";
    // Compared as a whole without printing three megabytes on a failure.
    const std::string written = readText(path);
    EXPECT_EQ(written.size(), after.size());
    EXPECT_TRUE(written == after);
}

TEST_F(ProfileFile, ADirectoryInPlaceOfTheFileReadsAsEmptyAndIsNeverReplaced)
{
    fs::create_directory(path);
    Profile profile(path.string());
    EXPECT_EQ(profile.getString("S", "K", "default", 41), "default");
    EXPECT_EQ(profile.getInt("S", "K", 5), 5);
    ASSERT_TRUE(profile.writeString("S", "K", "kept"));
    // A failed flush must keep the write pending, so that reads go on giving the new value and a
    // later flush can store it.
    EXPECT_FALSE(profile.flush());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(profile.getString("S", "K", "", 41), "kept");

    // Once the way is clear, the pending write reaches the disk.
    fs::remove(path);
    ASSERT_TRUE(profile.flush());
    EXPECT_EQ(readText(path), "[S]\nK=kept\n");
}

// The same object is asked each time, so every read has to notice that the file changed. A file
// that has gone reads as defaults again, not as its last known content.
TEST_F(ProfileFile, ReloadsWhenAnotherProgramChangedTheFile)
{
    writeText(path, "[S]\nPWProtected=0\n");
    Profile profile(path.string());
    EXPECT_EQ(profile.getInt("S", "PWProtected", 0), 0);
    writeText(path, "[S]\nPWProtected=1\nOther=x\n");
    EXPECT_EQ(profile.getInt("S", "PWProtected", 0), 1);
    fs::remove(path);
    EXPECT_EQ(profile.getInt("S", "PWProtected", 0), 0);
}

// Two changes in one tick of a coarse file clock leave the same size, inode and time behind.
TEST_F(ProfileFile, ReloadsARecentChangeThatLeftTheSameStamp)
{
    writeText(path, "[S]\nPWProtected=0\n");
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    Profile profile(path.string());
    EXPECT_EQ(profile.getInt("S", "PWProtected", 0), 0);

    writeText(path, "[S]\nPWProtected=1\n");
    // Only one digit differs, so the size is the same, and putting the old times back hides the
    // change from a comparison of size and modification time. The Profile must read the content
    // again to see the 1.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(profile.getInt("S", "PWProtected", 0), 1);
}

// A flush that wrote out the content as first loaded would drop Theirs. The pending Mine is laid
// over the newer file instead, for reads as well as for the flush.
TEST_F(ProfileFile, PendingWritesGoOnTopOfWhatOthersWroteMeanwhile)
{
    writeText(path, "[S]\nMine=0\n");
    Profile profile(path.string());
    ASSERT_TRUE(profile.writeString("S", "Mine", "1"));
    writeText(path, "[S]\nMine=0\nTheirs=2\n");
    EXPECT_EQ(profile.getString("S", "Mine", "", 10), "1");
    EXPECT_EQ(profile.getString("S", "Theirs", "", 10), "2");
    ASSERT_TRUE(profile.flush());
    EXPECT_EQ(readText(path), "[S]\nMine=1\nTheirs=2\n");
}

// A process killed at any moment of a flush leaves the old file or the new one, whole.
TEST_F(ProfileFile, AKilledFlushLeavesTheOldOrTheNewFileWhole)
{
    constexpr std::size_t DataSize = 2 * 1024 * 1024;
    // Gives the exact file expected for one generation. Data repeats the letter in Gen, so the
    // letter alone tells what all the rest must be, and a mix of two generations cannot match.
    const auto textOf = [&](char generation) {
        return "[S]\nGen=" + std::string(1, generation) + "\nData=" + std::string(DataSize, generation) + "\n";
    };
    // Both keys go out in one flush, so a reader must never find one of them new and the other
    // old.
    const auto flushGeneration = [&](Profile& profile, char generation) {
        profile.writeString("S", "Gen", std::string(1, generation));
        profile.writeString("S", "Data", std::string(DataSize, generation));
        return profile.flush();
    };

    // The kills fall anywhere in the first few flushes of each child, whatever this machine's speed.
    const auto started = std::chrono::steady_clock::now();
    {
        Profile profile(path.string());
        ASSERT_TRUE(flushGeneration(profile, 'a'));
    }
    const auto flushTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::mt19937 random(std::random_device {}());
    // The range comes from one measured flush: if that took 10 ms, the kills fall between 0 and 40
    // ms after the fork.
    std::uniform_int_distribution<long long> delay(0, 4 * flushTime.count());

    int changes = 0;
    char last = 'a';
    for (int round = 0; round < 25; ++round) {
        const pid_t child = fork();
        // A failed fork has to end the test here, since kill with a pid of -1 would signal every
        // process the user may signal.
        ASSERT_GE(child, 0);
        if (child == 0) {
            Profile profile(path.string());
            // The child never leaves this loop, so only the kill ends it. Round 0 starts with the
            // letter b, which differs from the a already in the file, and the letters wrap after
            // z.
            for (int generation = round + 1;; ++generation)
                flushGeneration(profile, static_cast<char>('a' + generation % 26));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        // The child has been reaped by now, so nothing is writing while the file is read.
        const std::string text = readText(path);
        const platform::ProfileDocument document(text);
        const auto generation = document.find("S", "Gen");
        ASSERT_TRUE(generation && generation->size() == 1) << "round " << round << ", " << text.size() << " bytes";
        ASSERT_TRUE(text == textOf(generation->front())) << "round " << round << ": a mixed or cut file";
        // Counts the rounds that left another generation than the one before. Without any, each
        // kill might have come before the first flush was done.
        changes += generation->front() != last;
        last = generation->front();
    }
    EXPECT_GT(changes, 0) << "no flush completed before a kill: the test proved nothing";
}

// Every saver, the maker and the setup dialogs share the file. Three processes each write 1000
// keys of their own, flushing after each write as the dialogs do, while this one keeps reading:
// no write is lost, and every file a reader sees is whole.
TEST_F(ProfileFile, ConcurrentWritersLoseNothingAndReadersSeeWholeFiles)
{
    constexpr int Writers = 3;
    constexpr int KeysEach = 1000;
    // Memory-backed when the machine has such a folder: 3000 flushes each wait for the disk.
    const fs::path shm = "/dev/shm";
    std::optional<TempDir> memory;
    std::error_code noShm;
    if (fs::is_directory(shm, noShm) && access(shm.c_str(), W_OK) == 0)
        memory.emplace(shm);
    // Hides the fixture's path on purpose, so that everything below uses the memory-backed folder
    // when there is one.
    const fs::path path = (memory ? memory->path() : dir.path()) / "CONTROL.INI";
    // Keys stay below 100000, so no two writers store the same value: writer 2 stores 200007 for
    // key 7.
    const auto valueOf = [](int writer, int key) { return std::to_string(writer * 100000 + key); };
    std::vector<pid_t> children;
    for (int writer = 0; writer < Writers; ++writer) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Made after the fork, so the writers share nothing but the files on disk.
            Profile profile(path.string());
            bool stored = true;
            for (int key = 0; key < KeysEach; ++key) {
                // Each key twice, so that the value at the end must be the last one written.
                stored = profile.writeString("Shared", "w" + std::to_string(writer) + "k" + std::to_string(key), "old")
                    && profile.writeString("Shared", "w" + std::to_string(writer) + "k" + std::to_string(key), valueOf(writer, key))
                    && profile.flush() && stored;
            }
            // _exit skips destructors and exit handlers, so the child does not run those it
            // inherited from the test program.
            _exit(stored ? 0 : 1);
        }
        children.push_back(child);
    }

    // A reader at any moment: the file is one some flush wrote whole, so it never holds fewer
    // entries than one seen before it, and it ends with its last line's line break.
    std::size_t seen = 0;
    int reads = 0;
    std::string broken;
    // The flag is cleared before the children are asked and tested only after the body, so one
    // more read follows once no child is left running.
    for (bool running = true; running;) {
        running = false;
        for (const pid_t child : children)
            running = running || waitpid(child, nullptr, WNOHANG) == 0;
        std::error_code missing;
        if (!fs::exists(path, missing))
            continue;
        const std::string text = readText(path);
        ++reads;
        // Neither keys nor values contain an equals sign, so this counts the entries, up to 3000
        // at the end.
        const std::size_t entries = std::size_t(std::count(text.begin(), text.end(), '='));
        // An empty file counts as broken too, through the check for the section header; the first
        // check asks for text only because back() needs a character.
        if ((!text.empty() && text.back() != '\n') || entries < seen || text.rfind("[Shared]\n", 0) != 0)
            broken = text.substr(0, 200);
        seen = std::max(seen, entries);
    }
    EXPECT_EQ(broken, "") << "a reader saw a cut or older file";
    EXPECT_GT(reads, 1);

    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer was told a write failed";
    }
    const platform::ProfileDocument document(readText(path));
    int lost = 0;
    for (int writer = 0; writer < Writers; ++writer) {
        // The result of find is compared as a whole, so a missing key counts as lost just like one
        // that still says old.
        for (int key = 0; key < KeysEach; ++key)
            lost += document.find("Shared", "w" + std::to_string(writer) + "k" + std::to_string(key)) != valueOf(writer, key);
    }
    EXPECT_EQ(lost, 0) << "writes that were reported stored are missing";
}

}
