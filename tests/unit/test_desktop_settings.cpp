// The desktop's screen-saver settings and the description a saver file carries.
#include "settings/DesktopSettings.h"
#include "saverfile/SaverDescription.h"
#include "saverfile/SaverFileLayout.h"
#include "support/ScopedWindowsDirectory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using vantrel::DesktopSettings;

TEST(DesktopSettings, ReadsWhatTheFilesSayAndDefaultsTheRest)
{
    // The minutes stay within 1 to 60: 90 seconds give 2, 0 gives 1, and 99999, over 1666 minutes,
    // gives 60 while timeoutSeconds keeps the full number. A negative time reads as 0. The saver
    // starts when it is active and the time is above 0. Section and key names match in either
    // case.
    const struct {
        const char* winIni;
        bool active;
        int timeout;
        int minutes;
        bool startsSaver;
    } cases[] = {
        {"", false, 600, 10, false},
        {"[windows]\nScreenSaveActive=1\nScreenSaveTimeOut=90\n", true, 90, 2, true},
        {"[Windows]\nscreensaveactive=1\nSCREENSAVETIMEOUT=0\n", true, 0, 1, false},
        {"[windows]\nScreenSaveActive=0\nScreenSaveTimeOut=300\n", false, 300, 5, false},
        {"[windows]\nScreenSaveActive=1\nScreenSaveTimeOut=-5\n", true, 0, 1, false},
        {"[windows]\nScreenSaveActive=1\nScreenSaveTimeOut=99999\n", true, 99999, 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.winIni);
        // A new directory for each case, so that no setting carries over from the one before.
        testsupport::ScopedWindowsDirectory windows;
        std::ofstream(windows.path() / "WIN.INI") << c.winIni;
        // The saver's path comes from SYSTEM.INI, the other two settings from WIN.INI. Both
        // streams close at the end of their statements, before the settings are read.
        std::ofstream(windows.path() / "SYSTEM.INI") << "[boot]\nSCRNSAVE.EXE=/home/me/hills.scr\n";
        const DesktopSettings settings = DesktopSettings::read();
        EXPECT_EQ(settings.active, c.active);
        EXPECT_EQ(settings.timeoutSeconds, c.timeout);
        EXPECT_EQ(settings.delayMinutes(), c.minutes);
        EXPECT_EQ(settings.saverPath, "/home/me/hills.scr");
        EXPECT_EQ(settings.startsSaver(), c.startsSaver);
    }
}

// Files saved by another editor: a UTF-8 byte-order mark before the first section, old
// Macintosh line ends. The saver must still be found.
TEST(DesktopSettings, FilesFromOtherEditorsReadAlike)
{
    // The third text also lacks a line end after its last entry.
    for (const char* systemIni : {"\xEF\xBB\xBF[boot]\nSCRNSAVE.EXE=/home/me/hills.scr\n",
                                  "[boot]\rSCRNSAVE.EXE=/home/me/hills.scr\r",
                                  "\xEF\xBB\xBF[boot]\r\nSCRNSAVE.EXE=/home/me/hills.scr"}) {
        SCOPED_TRACE(systemIni);
        testsupport::ScopedWindowsDirectory windows;
        // If the mark hid the section or the lone carriage returns did not end lines,
        // ScreenSaveActive would not be found and startsSaver() would be false.
        std::ofstream(windows.path() / "WIN.INI") << "\xEF\xBB\xBF[windows]\rScreenSaveActive=1\rScreenSaveTimeOut=90\r";
        std::ofstream(windows.path() / "SYSTEM.INI") << systemIni;
        const DesktopSettings settings = DesktopSettings::read();
        EXPECT_EQ(settings.saverPath, "/home/me/hills.scr");
        EXPECT_TRUE(settings.startsSaver());
    }
}

TEST(DesktopSettings, APathThatWouldAddALineIsRefusedAndNothingIsWritten)
{
    testsupport::ScopedWindowsDirectory windows;
    // Written as it stands, the part after the line feed would become an entry of its own and
    // switch the saver on.
    const auto stored = vantrel::WriteDesktopSettings("/tmp/a\nScreenSaveActive=1", 5);
    ASSERT_FALSE(stored);
    EXPECT_NE(stored.error().message.find("cannot be stored"), std::string::npos) << stored.error().message;
    // The refusal comes before either file is created, so no half-stored settings remain.
    EXPECT_TRUE(testsupport::fileNamesIn(windows.path()).empty());
}

TEST(SaverDescription, OnlyASaverFileHasOne)
{
    testsupport::TempDir dir;
    const auto master = testsupport::readFile(testsupport::masterPath());
    // A copy, since master is needed whole again for the short file.
    auto unmarked = master;
    const auto layout = vantrel::SaverFileLayout::readFrom(testsupport::masterPath().string());
    ASSERT_TRUE(layout);
    // The mark begins one byte into the field. Changing this single byte leaves the rest of the
    // file as it was, so the mark alone decides.
    unmarked[layout->descriptionFieldOffset + 1] = 'X'; // "XCRNSAVE ": not the mark
    testsupport::writeFile(dir / "unmarked.scr", unmarked);
    // The first 64 bytes of a real saver: the reader must give up, not read past the end.
    testsupport::writeFile(dir / "short.scr", {master.begin(), master.begin() + 64});
    std::ofstream(dir / "text.scr") << "not a program";

    // The text comes back without the mark in front of it.
    EXPECT_EQ(vantrel::ReadSaverDescription(testsupport::masterPath().string()), "Vantrel 1.5");
    // missing.scr is never created, which covers a file that cannot be opened.
    for (const char* name : {"unmarked.scr", "short.scr", "text.scr", "missing.scr"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(vantrel::ReadSaverDescription((dir / name).string()));
    }
}
