/*
 * Checks that the environment given to the test run points away from the user's home, at private
 * folders the user owns.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Whatever the tests start writes into folders of the run's own, never into the user's home.
TEST(TestRun, KeepsHomeConfigurationAndRuntimeFoldersOfItsOwn)
{
    // The account database still names the real home when HOME has been replaced.
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const fs::path realHome = fs::weakly_canonical(user->pw_dir);
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        SCOPED_TRACE(variable);
        const char* value = std::getenv(variable);
        ASSERT_NE(value, nullptr);
        const fs::path folder = fs::weakly_canonical(value);
        EXPECT_TRUE(fs::is_directory(folder));
        // Compares whole path components: if all of the real home's match, the folder is that home
        // or lies inside it.
        const auto [inHome, _] = std::mismatch(realHome.begin(), realHome.end(), folder.begin(), folder.end());
        EXPECT_NE(inHome, realHome.end()) << folder << " lies in the real home " << realHome;
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, ::getuid());
    }
}
