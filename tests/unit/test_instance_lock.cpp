#include "platform/system/InstanceLock.h"

#include "support/ScopedVariable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::InstanceLock;
using testsupport::ScopedVariable;
using testsupport::TempDir;

constexpr uid_t Nobody = 65534;

// A lock that must be usable.
InstanceLock lockOf(const fs::path& program, const std::string& display, const std::string& folder)
{
    auto taken = InstanceLock::take(program.string(), display, folder);
    if (!taken)
        ADD_FAILURE() << taken.error().message;
    return taken.releaseValue();
}

unsigned modeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::permissions(dir.path(), fs::perms::owner_all);
        testsupport::writeFile(saver, {1});
        testsupport::writeFile(otherSaver, {2});
    }

    TempDir dir;
    const fs::path saver = dir / "saver.scr";
    const fs::path otherSaver = dir / "other.scr";
    const std::string folder = dir.path().string();
};

// A previous instance is one of the same saver file on the same display: a saver made from the
// program, or one on another display, is an instance of its own.
TEST_F(InstanceLockTest, OnePerSaverFileAndDisplay)
{
    fs::create_symlink(saver, dir / "link to saver.scr");
    struct Case {
        const char* name;
        fs::path program;
        const char* display;
        bool previous;
    };
    const Case cases[] = {
        {"the same file on the same display", saver, ":40", true},
        {"the same file by another path", dir / "link to saver.scr", ":40", true},
        {"another screen of the same display", saver, ":40.1", true},
        {"the same file on another display", saver, ":41", false},
        {"another saver file on the same display", otherSaver, ":40", false},
        {"a display named by a socket path", saver, "/tmp/x/org.x:40", false},
    };
    const auto first = InstanceLock::take(saver.string(), ":40", folder);
    ASSERT_TRUE(first) << first.error().message;
    ASSERT_FALSE(first->previousInstance());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto next = InstanceLock::take(c.program.string(), c.display, folder);
        ASSERT_TRUE(next) << next.error().message;
        EXPECT_EQ(next->previousInstance(), c.previous);
    }
    EXPECT_EQ(fs::path(first->path()).parent_path(), dir.path());
}

TEST_F(InstanceLockTest, TheLockGoesWithItsInstance)
{
    {
        const InstanceLock first = lockOf(saver, ":0", folder);
        EXPECT_TRUE(lockOf(saver, ":0", folder).previousInstance());
    }
    EXPECT_FALSE(lockOf(saver, ":0", folder).previousInstance());
}

// A setup takes the lock afresh for each test run and lets it go when the run ends: a saver
// started between runs gets it, a test run meanwhile is refused, and the one after it runs. A
// refused run takes nothing from the saver that holds the lock.
TEST_F(InstanceLockTest, EachSaverRunTakesTheLockAfresh)
{
    std::optional<InstanceLock> testRun;
    testRun.emplace(lockOf(saver, ":0", folder));
    EXPECT_FALSE(testRun->previousInstance()) << "first test run";
    testRun.reset();

    std::optional<InstanceLock> runningSaver;
    runningSaver.emplace(lockOf(saver, ":0", folder));
    EXPECT_FALSE(runningSaver->previousInstance()) << "a saver started after the test run";
    testRun.emplace(lockOf(saver, ":0", folder));
    EXPECT_TRUE(testRun->previousInstance()) << "a test run while the saver runs";
    testRun.reset();
    EXPECT_TRUE(lockOf(saver, ":0", folder).previousInstance())
        << "the refused test run let the saver's lock go";

    runningSaver.reset();
    testRun.emplace(lockOf(saver, ":0", folder));
    EXPECT_FALSE(testRun->previousInstance()) << "a test run after the saver ended";
}

// What stands in the lock's place may have been put there by someone else: it is never
// followed, never waited on and never taken when it is not this user's. The instance then runs
// without the lock, and says why.
TEST_F(InstanceLockTest, ALockFileThatIsNotOursIsRefused)
{
    const std::string lockPath = folder + "/" + InstanceLock::lockName(saver.string(), ":0");
    const fs::path target = dir / "target";

    fs::create_symlink(target, lockPath);
    {
        const auto lock = InstanceLock::take(saver.string(), ":0", folder);
        ASSERT_FALSE(lock) << "runs as the first instance";
        EXPECT_NE(lock.error().message.find(lockPath), std::string::npos) << lock.error().message;
        EXPECT_FALSE(fs::exists(target)) << "the link was followed";
    }
    fs::remove(lockPath);

    ASSERT_EQ(mkfifo(lockPath.c_str(), 0600), 0);
    {
        const auto lock = InstanceLock::take(saver.string(), ":0", folder);
        ASSERT_FALSE(lock) << "runs as the first instance";
        EXPECT_NE(lock.error().message.find("not a regular file"), std::string::npos) << lock.error().message;
    }
    fs::remove(lockPath);

    if (geteuid() != 0)
        GTEST_SKIP() << "a file of another user can only be made as root";
    testsupport::writeFile(lockPath, {});
    ASSERT_EQ(chown(lockPath.c_str(), Nobody, Nobody), 0);
    const auto lock = InstanceLock::take(saver.string(), ":0", folder);
    ASSERT_FALSE(lock) << "another user's lock must not stop this saver";
    EXPECT_NE(lock.error().message.find("belongs to another user"), std::string::npos) << lock.error().message;
}

TEST_F(InstanceLockTest, TheFolderIsOnlyThisUsersToWrite)
{
    const TempDir root;
    const fs::path made = root / ("vantrel-" + std::to_string(geteuid()));
    // The runtime folder when it is a private one.
    fs::create_directory(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all);
    {
        const std::string privateRuntime = (dir / "runtime").string();
        const ScopedVariable runtime("XDG_RUNTIME_DIR", privateRuntime.c_str());
        EXPECT_EQ(InstanceLock::lockFolder(root.path().string()).valueOr(""), (dir / "runtime").string());
        EXPECT_FALSE(fs::exists(made));
    }
    // Otherwise one made for the purpose, 0700, whatever the umask.
    fs::permissions(dir / "runtime", fs::perms::all);
    const std::string openRuntime = (dir / "runtime").string();
    for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative", openRuntime.c_str()}) {
        SCOPED_TRACE(runtime ? runtime : "unset");
        const ScopedVariable variable("XDG_RUNTIME_DIR", runtime);
        const mode_t mask = umask(0);
        const auto found = InstanceLock::lockFolder(root.path().string());
        umask(mask);
        ASSERT_TRUE(found) << found.error().message;
        EXPECT_EQ(*found, made.string());
        EXPECT_EQ(modeOf(made), 0700u);
    }

    // One found there that others could write in, or a link, is not used.
    const ScopedVariable noRuntime("XDG_RUNTIME_DIR", nullptr);
    fs::permissions(made, fs::perms::all);
    EXPECT_EQ(InstanceLock::lockFolder(root.path().string()).error().message, made.string() + " is open to other users");
    fs::remove(made);
    fs::create_directory_symlink(dir / "runtime", made);
    EXPECT_EQ(InstanceLock::lockFolder(root.path().string()).error().message, made.string() + " is not a folder");
    fs::remove(made);

    if (geteuid() != 0)
        GTEST_SKIP() << "a folder of another user can only be made as root";
    fs::create_directory(made);
    fs::permissions(made, fs::perms::owner_all);
    ASSERT_EQ(chown(made.c_str(), Nobody, Nobody), 0);
    EXPECT_EQ(InstanceLock::lockFolder(root.path().string()).error().message, made.string() + " belongs to another user");
}

}
