// Child processes started by argv and the directory watch: what the desktop programs rely on.
#include "platform/system/ChildProcess.h"
#include "platform/system/DirectoryWatch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <poll.h>

using platform::ChildProcess;
using platform::ProcessExit;

namespace {

// Waits up to ms milliseconds for one descriptor; 0 looks without waiting. poll also reports
// hang-up and errors unasked, so true means something happened there, not that bytes are waiting.
// A poll cut short by a signal returns -1 and counts as not readable.
bool readable(int fd, int ms)
{
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, ms) == 1;
}

}

TEST(ChildProcess, ReportsHowTheProgramEnded)
{
    const struct {
        std::vector<std::string> argv;
        ProcessExit::Kind kind;
        int code;
        const char* described;
    } cases[] = {
        {{"/bin/sh", "-c", "exit 0"}, ProcessExit::Kind::Exited, 0, "exited with code 0"},
        {{"/bin/sh", "-c", "exit 3"}, ProcessExit::Kind::Exited, 3, "exited with code 3"},
        {{"/bin/sh", "-c", "kill -9 $$"}, ProcessExit::Kind::Signalled, SIGKILL, "was ended by signal 9"},
        // An argument is never read by a shell: this one is a file name for `test`.
        {{"/usr/bin/test", "-e", "/; exit 7"}, ProcessExit::Kind::Exited, 1, "exited with code 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv.back());
        auto child = ChildProcess::start(c.argv);
        ASSERT_TRUE(child);
        // Five seconds is an upper limit, not a delay: poll returns as soon as the program has
        // ended.
        EXPECT_TRUE(readable(child->exitDescriptor(), 5000)) << "the exit descriptor never became readable";
        const ProcessExit exit = child->wait();
        EXPECT_EQ(exit.kind, c.kind);
        EXPECT_EQ(exit.code, c.code);
        // rfind from position 0 can match at the start alone, so this tests a prefix and the
        // description may go on after it.
        EXPECT_EQ(exit.describe().rfind(c.described, 0), 0u) << exit.describe();
        EXPECT_EQ(exit.succeeded(), c.code == 0 && c.kind == ProcessExit::Kind::Exited);
    }
}

TEST(ChildProcess, AProgramThatCannotStartIsKnownAtOnce)
{
    testsupport::TempDir dir;
    // A stream creates its file without execute permission, which is what gives EACCES. The
    // temporary closes at the end of the statement, so the file is complete before the start is
    // tried.
    std::ofstream(dir / "not-executable") << "#!/bin/sh\n";
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {(dir / "missing").string(), ENOENT},
        {(dir / "not-executable").string(), EACCES},
        {"sh", ENOENT}, // a bare name is not looked up in the search path
        {"", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Reset for each case, or an error left from the case before could pass for this one.
        int error = 0;
        EXPECT_FALSE(ChildProcess::start({c.path}, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(ChildProcess, StopEndsAProgramThatIgnoresTermination)
{
    auto polite = ChildProcess::start({"/bin/sleep", "30"});
    ASSERT_TRUE(polite);
    EXPECT_FALSE(polite->poll());
    EXPECT_EQ(polite->stop().code, SIGTERM);

    // exec puts sleep in the shell's own process, so the signals reach sleep itself and no
    // grandchild outlives the test. The pause below lets the shell set its trap first; a SIGTERM
    // arriving earlier would end it with the wrong code.
    auto stubborn = ChildProcess::start({"/bin/sh", "-c", "trap '' TERM; exec sleep 30"});
    ASSERT_TRUE(stubborn);
    ::usleep(200 * 1000); // the ignored signal stays ignored in the program it runs
    EXPECT_EQ(stubborn->stop(300).code, SIGKILL);
}

TEST(DirectoryWatch, TellsWhenANamedFileChangesInAnyWayItIsWritten)
{
    testsupport::TempDir dir;
    platform::DirectoryWatch watch(dir.path().string());
    ASSERT_TRUE(watch.isWatching());
    // The cases share one directory and one watch and depend on their order: the deletion removes
    // the WIN.INI that the first case wrote.
    const struct {
        const char* what;
        std::function<void()> change;
        bool concerned;
    } cases[] = {
        {"written", [&] { std::ofstream(dir / "WIN.INI") << "[windows]\n"; }, true},
        {"renamed into place, other case", [&] {
             std::ofstream(dir / ".new") << "x";
             std::filesystem::rename(dir / ".new", dir / "system.ini");
         }, true},
        {"deleted", [&] { std::filesystem::remove(dir / "WIN.INI"); }, true},
        {"another file", [&] { std::ofstream(dir / "CONTROL.INI") << "x"; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // The unrelated file must wake the descriptor too: the watch is on the directory, and
        // takeChanges sorts out the names.
        ASSERT_TRUE(readable(watch.descriptor(), 2000));
        EXPECT_EQ(watch.takeChanges({"WIN.INI", "SYSTEM.INI"}), c.concerned);
        // One write can raise several events. Those left unread, also for names not asked about,
        // would answer for the next case.
        EXPECT_FALSE(readable(watch.descriptor(), 0)) << "changes were left behind";
    }
}
