#include "platform/system/ReplacementFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::ReplacementFile;
using testsupport::fileNamesIn;
using testsupport::readText;
using testsupport::TempDir;

void writeText(const fs::path& path, std::string_view text)
{
    testsupport::writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(ReplacementFile, TheTargetChangesOnlyByTheCommit)
{
    TempDir dir;
    const auto target = dir / "saver.scr";
    writeText(target, "old");
    {
        auto replacement = ReplacementFile::create(target.string(), 0640);
        ASSERT_TRUE(replacement);
        EXPECT_EQ(replacement->file().write("new", 3), 3u);
        EXPECT_EQ(readText(target), "old");
        EXPECT_EQ(fs::status(replacement->temporaryPath()).permissions(), fs::perms(0640));
        EXPECT_EQ(fileNamesIn(dir.path()).size(), 2u);
    }
    EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"saver.scr"}) << "given up: nothing left";
    EXPECT_EQ(readText(target), "old");

    auto replacement = ReplacementFile::create(target.string(), 0600);
    ASSERT_TRUE(replacement);
    replacement->file().write("new", 3);
    ASSERT_TRUE(replacement->commit());
    EXPECT_EQ(readText(target), "new");
    EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"saver.scr"});

    errno = 0;
    EXPECT_FALSE(ReplacementFile::create((dir / "no such folder" / "x").string(), 0600));
    EXPECT_EQ(errno, ENOENT);
}

// A write ended by a signal that ends the process leaves no temporary file behind (one try left
// 421 MB), and the old file as it was. The child stops in the middle of its write and waits to
// be killed, so the signal always falls inside the write.
TEST(ReplacementFile, ASignalThatEndsTheProcessRemovesTheTemporaryFile)
{
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        TempDir dir;
        const auto target = dir / "saver.scr";
        writeText(target, "old");
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto replacement = ReplacementFile::create(target.string(), 0755);
            const std::string block(1 << 20, 'x');
            if (!replacement || replacement->file().write(block.data(), block.size()) != block.size())
                _exit(1);
            const std::string& name = replacement->temporaryPath();
            (void)!write(ready[1], name.c_str(), name.size());
            close(ready[1]);
            for (;;)
                pause();
        }
        close(ready[1]);
        char name[4096] = {};
        ASSERT_GT(read(ready[0], name, sizeof name - 1), 0) << "the child did not start its write";
        close(ready[0]);
        EXPECT_TRUE(fs::exists(name));
        kill(child, signalNumber);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "the signal still ends the process";
        EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"saver.scr"});
        EXPECT_EQ(readText(target), "old");
    }
}

// A program that handles or ignores one of those signals keeps its own way.
TEST(ReplacementFile, AProgramsOwnSignalHandlingIsLeftAlone)
{
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGHUP, SIG_IGN);
        auto replacement = ReplacementFile::create((dir / "settings").string(), 0600);
        raise(SIGHUP);
        _exit(replacement && replacement->commit() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"settings"});
}

}
