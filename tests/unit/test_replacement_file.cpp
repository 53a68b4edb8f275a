#include "platform/system/ReplacementFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::ReplacementFile;
using testsupport::fileNamesIn;
using testsupport::readText;
using testsupport::TempDir;
using Names = std::vector<std::string>;

void writeText(const fs::path& path, std::string_view text)
{
    testsupport::writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The two ways a new version is kept until it is whole: an unnamed file (where the file system
// makes them), and a hidden temporary file beside the target (where it does not).
struct Way {
    const char* name;
    bool unnamed;
};
constexpr Way Ways[] = {{"unnamed file", true}, {"hidden temporary file", false}};

// Chooses the way for the scope, and gives the default back.
class WayChosen {
public:
    explicit WayChosen(const Way& way) { ReplacementFile::useUnnamedFiles(way.unnamed); }
    ~WayChosen() { ReplacementFile::useUnnamedFiles(true); }
};

mode_t modeOf(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(ReplacementFile, TheTargetChangesOnlyByTheCommit)
{
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.name);
        const WayChosen chosen(way);
        TempDir dir;
        const auto target = dir / "saver.scr";
        writeText(target, "old");
        {
            auto replacement = ReplacementFile::create(target.string(), 0640);
            ASSERT_TRUE(replacement);
            EXPECT_EQ(replacement->file().write("new", 3).valueOr(0), 3u);
            EXPECT_EQ(readText(target), "old");
            EXPECT_EQ(modeOf(replacement->file().descriptor()), 0640u);
            // Unnamed, the new version shows nowhere before it is whole.
            EXPECT_EQ(fileNamesIn(dir.path()).size(), way.unnamed ? 1u : 2u);
            EXPECT_EQ(replacement->temporaryPath().empty(), way.unnamed);
        }
        EXPECT_EQ(fileNamesIn(dir.path()), Names{"saver.scr"}) << "given up: nothing left";
        EXPECT_EQ(readText(target), "old");

        auto replacement = ReplacementFile::create(target.string(), 0600);
        ASSERT_TRUE(replacement);
        ASSERT_TRUE(replacement->file().writeExactly("new", 3));
        ASSERT_TRUE(replacement->commit());
        EXPECT_EQ(readText(target), "new");
        EXPECT_EQ(fs::status(target).permissions(), fs::perms(0600));
        EXPECT_EQ(fileNamesIn(dir.path()), Names{"saver.scr"});
        EXPECT_FALSE(replacement->commit()) << "committed once only";

        const auto nowhere = ReplacementFile::create((dir / "no such folder" / "x").string(), 0600);
        ASSERT_FALSE(nowhere);
        EXPECT_EQ(nowhere.error().code, ENOENT);
    }
}

// A target that does not exist yet, one whose name is as long as a name can be (the hidden name
// beside it must still fit), and a dangling link, which the new file replaces.
TEST(ReplacementFile, EveryKindOfNameTakesTheNewVersion)
{
    const std::string longest(NAME_MAX, 'n');
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.name);
        const WayChosen chosen(way);
        struct Case {
            const char* what;
            std::string name;
            bool exists;
            bool danglingLink;
        };
        const Case cases[] = {
            {"new", "fresh.ini", false, false},
            {"longest, new", longest, false, false},
            {"longest, replaced", longest, true, false},
            {"dangling link", "link.scr", false, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            TempDir dir;
            const auto target = dir / c.name;
            if (c.exists)
                writeText(target, "old");
            if (c.danglingLink)
                fs::create_symlink(dir / "nowhere", target);
            auto replacement = ReplacementFile::create(target.string(), 0644);
            ASSERT_TRUE(replacement) << replacement.error().message;
            ASSERT_TRUE(replacement->file().writeExactly("new", 3));
            const auto committed = replacement->commit();
            ASSERT_TRUE(committed) << committed.error().message;
            EXPECT_EQ(fileNamesIn(dir.path()), Names{c.name});
            EXPECT_FALSE(fs::is_symlink(target));
            EXPECT_EQ(readText(target), "new");
        }
    }
}

// A process ended by a signal in the middle of a write leaves no partial file, and the old one
// as it was (one try once left 421 MB behind). The child stops itself in the middle of its write
// and is killed while stopped, so the signal always falls inside the write. An unnamed file goes
// with every signal, SIGKILL too; a hidden temporary file with those a handler can catch.
TEST(ReplacementFile, ASignalThatEndsTheProcessLeavesNoPartialFile)
{
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM, SIGKILL};
    for (const Way& way : Ways) {
        for (const int signalNumber : signals) {
            if (!way.unnamed && signalNumber == SIGKILL)
                continue; // nothing runs after SIGKILL: only an unnamed file can go with it
            SCOPED_TRACE(std::string(way.name) + ", " + strsignal(signalNumber));
            TempDir dir;
            const auto target = dir / "saver.scr";
            writeText(target, "old");
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const rlimit noCore{0, 0}; // SIGQUIT would write a core file
                ::setrlimit(RLIMIT_CORE, &noCore);
                ReplacementFile::useUnnamedFiles(way.unnamed);
                auto replacement = ReplacementFile::create(target.string(), 0755);
                const std::string block(1 << 20, 'x');
                if (!replacement || !replacement->file().writeExactly(block.data(), block.size()))
                    _exit(1);
                raise(SIGSTOP);
                _exit(2); // not ended by the signal
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
            ASSERT_TRUE(WIFSTOPPED(status)) << "the child did not start its write";
            EXPECT_EQ(fileNamesIn(dir.path()).size(), way.unnamed ? 1u : 2u);
            kill(child, signalNumber);
            kill(child, SIGCONT);
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "the signal still ends the process";
            EXPECT_EQ(fileNamesIn(dir.path()), Names{"saver.scr"});
            EXPECT_EQ(readText(target), "old");
        }
    }
}

// A program that handles or ignores one of those signals keeps its own way.
TEST(ReplacementFile, AProgramsOwnSignalHandlingIsLeftAlone)
{
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReplacementFile::useUnnamedFiles(false); // only the hidden file needs a handler
        std::signal(SIGHUP, SIG_IGN);
        auto replacement = ReplacementFile::create((dir / "settings").string(), 0600);
        raise(SIGHUP);
        _exit(replacement && replacement->commit() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(fileNamesIn(dir.path()), Names{"settings"});
}

}
