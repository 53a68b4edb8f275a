/*
 * Checks the Windows-style profile calls together with the choice of the directory their files
 * live in. The directory comes from environment variables, so the tests set these for a scope and
 * then make the calls. A written value goes into a cache first, where reads already see it, and
 * reaches the disk with a flush, which is a write whose section, key and value are all null.
 */
#include "platform/system/PrivateProfile.h"
#include "platform/system/WindowsDirectory.h"

#include "support/ScopedVariable.h"
#include "support/ScopedWindowsDirectory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedVariable;

TEST(WindowsDirectory, FollowsTheEnvironment)
{
    struct Case {
        const char* windowsDir;
        const char* xdgConfigHome;
        const char* home;
        std::string expected;
    };
    // The first usable variable wins, in the order of the columns. VANTREL_WINDOWS_DIR is taken as
    // it stands, while the other two get a vantrel folder added.
    const Case cases[] = {
        {"/srv/win", "/xdg", "/home/u", "/srv/win"},
        {"", "/xdg", "/home/u", "/xdg/vantrel"},            // empty counts as unset
        {nullptr, "/xdg", "/home/u", "/xdg/vantrel"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/vantrel"},
        {nullptr, "relative", "/home/u", "/home/u/.config/vantrel"}, // XDG paths must be absolute
    };
    for (const Case& c : cases) {
        // All three are set on each turn, so the environment of the test run cannot decide a case.
        ScopedVariable windowsDir("VANTREL_WINDOWS_DIR", c.windowsDir);
        ScopedVariable xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(platform::windowsDirectory(), c.expected);
    }
}

TEST(WindowsDirectory, ResolvesDosConstantsInTheWindowsDirectory)
{
    ScopedVariable windowsDir("VANTREL_WINDOWS_DIR", "/srv/win");
    struct Case {
        const char* dosPath;
        const char* expected;
    };
    // Only a leading "\windows\" in any case is replaced, and its closing backslash must be there,
    // which is why "\windowsx\a" stays as it is. A drive letter in front also prevents the match.
    const Case cases[] = {
        {"\\windows\\NONAME.SCR", "/srv/win/NONAME.SCR"},
        {"\\WINDOWS\\*.bmp", "/srv/win/*.bmp"},
        {"\\Windows\\", "/srv/win/"},
        {"\\windowsx\\a", "\\windowsx\\a"},
        {"C:\\windows\\a", "C:\\windows\\a"},
        {"/home/u/picture.bmp", "/home/u/picture.bmp"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::resolveDosPath(c.dosPath), c.expected) << c.dosPath;
}

TEST(PrivateProfile, WritesStayCachedUntilTheNullFlushCreatesTheFolder)
{
    testsupport::TempDir dir;
    const fs::path windowsDir = dir / "windows";
    const fs::path controlIni = windowsDir / "CONTROL.INI";
    ScopedVariable windows("VANTREL_WINDOWS_DIR", windowsDir.c_str());
    // Reading from a folder that does not exist gives the default, and must not create the folder
    // either.
    EXPECT_EQ(platform::GetPrivateProfileInt("Screen Saver.X", "PWProtected", 0, "CONTROL.INI"), 0);
    ASSERT_TRUE(platform::WritePrivateProfileString("Screen Saver.X", "PWProtected", "1", "CONTROL.INI"));
    EXPECT_EQ(platform::GetPrivateProfileInt("screen saver.x", "pwprotected", 0, "CONTROL.INI"), 1);
    EXPECT_FALSE(fs::exists(windowsDir));

    ASSERT_TRUE(platform::WritePrivateProfileString(nullptr, nullptr, nullptr, "CONTROL.INI"));
    EXPECT_EQ(testsupport::readText(controlIni), "[Screen Saver.X]\nPWProtected=1\n");
    // The mask drops the set-id and sticky bits, so only the access bits count: the owner has all
    // of them and nobody else has any.
    EXPECT_EQ(fs::status(windowsDir).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(PrivateProfile, ADeletingWriteIsRefusedAndDeletesNothing)
{
    testsupport::ScopedWindowsDirectory windows;
    ASSERT_TRUE(platform::WritePrivateProfileString("S", "K", "v", "CONTROL.INI"));
    // In the Windows call a null key deletes the section and a null value deletes the key. Here
    // both fail, and so does a null section with a key, which is no flush.
    EXPECT_FALSE(platform::WritePrivateProfileString("S", nullptr, nullptr, "CONTROL.INI"));
    EXPECT_FALSE(platform::WritePrivateProfileString("S", "K", nullptr, "CONTROL.INI"));
    EXPECT_FALSE(platform::WritePrivateProfileString(nullptr, "K", "v", "CONTROL.INI"));
    EXPECT_EQ(platform::GetPrivateProfileString("S", "K", "", 10, "CONTROL.INI"), "v");
}

TEST(PrivateProfile, EachWindowsDirectoryHasItsOwnCache)
{
    // Declared outside the block, because the first directory is given up before the value is
    // compared.
    std::string first;
    {
        testsupport::ScopedWindowsDirectory windows;
        ASSERT_TRUE(platform::WritePrivateProfileString("S", "K", "first", "CONTROL.INI"));
        first = platform::GetPrivateProfileString("S", "K", "", 10, "CONTROL.INI");
    }
    testsupport::ScopedWindowsDirectory windows;
    EXPECT_EQ(first, "first");
    // The file name is the same as before, so a cache keyed by name alone would answer "first"
    // here instead of the default.
    EXPECT_EQ(platform::GetPrivateProfileString("S", "K", "none", 10, "CONTROL.INI"), "none");
}

}
