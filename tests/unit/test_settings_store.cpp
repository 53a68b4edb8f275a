/*
 * Checks the round trip of a saver's settings between an ini file and SaverContent. A test writes
 * raw ini text, runs startUp to read it and compares the fields of content; for the writers it
 * goes the other way and looks at the file itself. The file and the values the settings functions
 * hold in memory are shared state, and a write that cannot reach the file lives on in that memory
 * until it is dropped. The password entry sits in a section common to savers, protection and
 * effect keys in the saver's own.
 */
#include "saverfile/SaverSettings.h"
#include "settings/SettingsStore.h"

#include "platform/system/PrivateProfile.h"
#include "saverfile/SaverContent.h"
#include "support/ScopedWindowsDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using vantrel::SaverContent;
using vantrel::SaverKind;

constexpr const char* MasterSection = "Screen Saver.Vantrel 1.5";

class SettingsStore : public ::testing::Test {
protected:
    vantrel::SaverContent content;

protected:
    void SetUp() override
    {
        // The section name ties content to its part of the file, so it must be set again whenever
        // content is replaced, as tests with several starts do.
        content = SaverContent{};
        content.settingsSection = MasterSection;
    }

    // Opening the stream empties the file, so a call replaces the whole text. Binary mode keeps
    // the line ends exactly as given, and going round the settings functions makes this look like
    // another program's edit.
    void writeControlIni(std::string_view text)
    {
        std::ofstream(windows.controlIni(), std::ios::binary) << text;
    }
    std::string controlIni() const
    {
        std::ifstream in(windows.controlIni(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // What another program reading the file now would find.
    std::optional<std::string> onDisk(std::string_view section, std::string_view key) const
    {
        platform::Profile fresh(windows.controlIni().string());
        // The default starts with a control character so that it is not mistaken for an ordinary
        // value: an absent key gives nullopt, while a key with nothing after the equals sign gives
        // an empty string.
        const std::string value = fresh.getString(section, key, "\x01missing", 256);
        return value == "\x01missing" ? std::nullopt : std::optional<std::string>(value);
    }
    // Stands for one start of the saver. The stored code depends on both the password entry and
    // the protection key, so tests run the two readers as a pair and in this order.
    void startUp()
    {
        vantrel::ReadPasswordEntry(content);
        vantrel::ReadSaverKeys(content);
    }

    testsupport::ScopedWindowsDirectory windows;
};

TEST_F(SettingsStore, NoFileMeansUnprotectedWithEveryEffect)
{
    startUp();
    EXPECT_EQ(content.storedPasswordCode, "");
    EXPECT_EQ(content.passwordEntryCode, "");
    EXPECT_FALSE(content.oldPasswordRequired);
    EXPECT_TRUE(content.flipImage && content.twirlImage && content.invertImage);
    EXPECT_EQ(vantrel::ReadProtection(content.settingsSection), 0);
    EXPECT_FALSE(fs::exists(windows.controlIni()));
}

TEST_F(SettingsStore, ProtectionAndPasswordEntryDecideTheStoredCode)
{
    struct Case {
        const char* protection; // the PWProtected line, or none
        const char* password;   // the Password line, or none
        const char* stored;
        const char* entry;
        bool oldRequired;
    };
    // The stored code is the entry only when PWProtected reads as a number other than 0: 12abc
    // passes on its leading digits and -3 counts too, while abc and a missing line count as 0. The
    // old password is required whenever the entry is not empty, even with protection off, as the
    // second row shows.
    const Case cases[] = {
        {"PWProtected=1", "Password=kiC", "kiC", "kiC", true},
        {"PWProtected=0", "Password=kiC", "", "kiC", true},
        {nullptr, "Password=kiC", "", "kiC", true},
        {"PWProtected=12abc", "Password=kiC", "kiC", "kiC", true},
        {"PWProtected=-3", "Password=kiC", "kiC", "kiC", true},
        {"PWProtected=abc", "Password=kiC", "", "kiC", true},
        {"PWProtected=1", "Password=", "", "", false},
        {"PWProtected=1", nullptr, "", "", false},
    };
    for (const Case& c : cases) {
        std::string text = "[ScreenSaver]\n";
        if (c.password)
            text += std::string(c.password) + "\n";
        text += "[Screen Saver.Vantrel 1.5]\n";
        if (c.protection)
            text += std::string(c.protection) + "\n";
        writeControlIni(text);
        // Without a fresh content, codes from the case before could stand in for ones this start
        // failed to set.
        content = SaverContent{};
        content.settingsSection = MasterSection;
        startUp();
        const std::string label = std::string(c.protection ? c.protection : "-") + " " + (c.password ? c.password : "-");
        EXPECT_EQ(content.storedPasswordCode, c.stored) << label;
        EXPECT_EQ(content.passwordEntryCode, c.entry) << label;
        EXPECT_EQ(content.oldPasswordRequired, c.oldRequired) << label;
    }
}

TEST_F(SettingsStore, APasswordEntryIsReadAsItsFirstFortyCharacters)
{
    // The entry has 52 letters; the 40 that are kept end at n, 26 capitals and 14 small ones. The
    // file spells section and key in small letters, so the test also shows that name lookup
    // ignores case.
    const std::string entry = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    writeControlIni("[screensaver]\npassword=" + entry + "\n[Screen Saver.Vantrel 1.5]\nPWProtected=1\n");
    startUp();
    EXPECT_EQ(content.storedPasswordCode, entry.substr(0, 40));
    EXPECT_EQ(content.passwordEntryCode, entry.substr(0, 40));
}

// The rule the change-password dialog asks is the file's own: a code it keeps comes back
// whole at the next start, one it refuses would not.
TEST_F(SettingsStore, APasswordEntryKeepsExactlyTheCodesStartUpReadsBackWhole)
{
    const std::string forty(40, 'K');
    struct Case {
        std::string code;
        bool keeps;
    };
    // 40 characters stay and 41 are cut; a blank inside stays and one at either end is lost. The
    // last code is exactly 40 long and still fails, because its final blank goes.
    const Case cases[] = {{"", true}, {"kiC", true}, {"a b", true}, {forty, true}, {forty + "K", false},
        {" kiC", false}, {"kiC ", false}, {"\tkiC", false}, {std::string(39, 'K') + " ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.code + "]");
        EXPECT_EQ(vantrel::PasswordEntryKeeps(c.code), c.keeps);
        writeControlIni("[Screen Saver.Vantrel 1.5]\nPWProtected=1\n");
        // WritePassword reports success even for a code that will not come back whole, so a caller
        // has to ask PasswordEntryKeeps beforehand.
        ASSERT_TRUE(vantrel::WritePassword(c.code));
        content = SaverContent{};
        content.settingsSection = MasterSection;
        startUp();
        EXPECT_EQ(content.storedPasswordCode == c.code, c.keeps) << content.storedPasswordCode;
    }
}

TEST_F(SettingsStore, EffectKeysCanOnlySwitchEffectsOff)
{
    writeControlIni("[Screen Saver.Vantrel 1.5]\nFlipImage=0\nTwirlImage=2\nInvertImage=abc\n");
    startUp();
    EXPECT_FALSE(content.flipImage);
    EXPECT_TRUE(content.twirlImage);
    EXPECT_FALSE(content.invertImage); // "abc" reads as 0

    // A flag already off stays off, whatever the file says.
    content = SaverContent{};
    content.settingsSection = MasterSection;
    content.twirlImage = false;
    writeControlIni("[Screen Saver.Vantrel 1.5]\nTwirlImage=1\n");
    startUp();
    EXPECT_TRUE(content.flipImage);
    EXPECT_FALSE(content.twirlImage);
    EXPECT_TRUE(content.invertImage);
}

TEST_F(SettingsStore, AGeneratedSaverIgnoresTheEffectKeysButNotItsProtection)
{
    writeControlIni("[ScreenSaver]\nPassword=kiC\n[Screen Saver.Beach]\nPWProtected=1\nFlipImage=0\nTwirlImage=0\nInvertImage=0\n");
    content.saverKind = SaverKind::GeneratedSaver;
    content.settingsSection = "Screen Saver.Beach";
    startUp();
    EXPECT_EQ(content.storedPasswordCode, "kiC");
    EXPECT_TRUE(content.flipImage && content.twirlImage && content.invertImage);

    content.flipImage = false;
    (void)vantrel::WriteEffectKeys(content);
    // With flipImage off and twirlImage on in memory, a real write would store 0 and 1. FlipImage
    // was 0 in the file anyway, so it is TwirlImage still at 0 that shows nothing was written.
    EXPECT_EQ(onDisk("Screen Saver.Beach", "FlipImage"), "0");
    EXPECT_EQ(onDisk("Screen Saver.Beach", "TwirlImage"), "0");
}

TEST_F(SettingsStore, EffectKeysAreWrittenAsOneOrZeroAndFlushed)
{
    writeControlIni("; kept\n[Screen Saver.Vantrel 1.5]\nFlipImage=0\n[Other]\nA=1\n");
    content.flipImage = true;
    content.twirlImage = false;
    content.invertImage = true;
    (void)vantrel::WriteEffectKeys(content);
    // The key already there is replaced in its place, the two new ones go to the end of their
    // section, ahead of [Other], and the comment line stays.
    EXPECT_EQ(controlIni(), "; kept\n[Screen Saver.Vantrel 1.5]\nFlipImage=1\nTwirlImage=0\nInvertImage=1\n[Other]\nA=1\n");
}

TEST_F(SettingsStore, ProtectionIsWrittenAndReadAnewEachTime)
{
    content.settingsSection = "Screen Saver.Beach";
    content.storedPasswordCode = "kiC";
    (void)vantrel::WriteProtection(content.settingsSection, true);
    EXPECT_EQ(onDisk("Screen Saver.Beach", "PWProtected"), "1");
    EXPECT_EQ(vantrel::ReadProtection(content.settingsSection), 1);
    EXPECT_EQ(content.storedPasswordCode, "kiC");

    (void)vantrel::WriteProtection(content.settingsSection, false);
    EXPECT_EQ(onDisk("screen saver.beach", "pwprotected"), "0");
    EXPECT_EQ(vantrel::ReadProtection(content.settingsSection), 0);

    // The setup dialog of another process changes it while this saver runs.
    writeControlIni("[Screen Saver.Beach]\nPWProtected=1\n; now protected\n");
    // The answer has to come from the file as it is now, not from the 0 this process wrote a
    // moment ago.
    EXPECT_EQ(vantrel::ReadProtection(content.settingsSection), 1);
}

TEST_F(SettingsStore, APasswordWrittenAsScreensaverIsReadBackAsScreenSaver)
{
    (void)vantrel::WritePassword("kiC");
    // With no section to reuse, the writer makes one headed Screensaver; the start below finds it
    // because section names match in any case.
    EXPECT_EQ(controlIni(), "[Screensaver]\nPassword=kiC\n");

    // The next start of a protected saver finds it.
    writeControlIni(controlIni() + "[Screen Saver.Vantrel 1.5]\nPWProtected=1\n");
    content = SaverContent{};
    content.settingsSection = MasterSection;
    startUp();
    EXPECT_EQ(content.storedPasswordCode, "kiC");
    EXPECT_TRUE(content.oldPasswordRequired);
}

TEST_F(SettingsStore, APasswordReplacesTheSharedEntryWhereverItIsSpelled)
{
    writeControlIni("[SCREENSAVER]\nPassword=old\nOther=kept\n[Screen Saver.Vantrel 1.5]\nPWProtected=1\n");
    (void)vantrel::WritePassword("kiC");
    EXPECT_EQ(controlIni(), "[SCREENSAVER]\nPassword=kiC\nOther=kept\n[Screen Saver.Vantrel 1.5]\nPWProtected=1\n");

    // An empty password leaves the key with an empty value.
    (void)vantrel::WritePassword("");
    // An empty string, not nullopt: the key stays in the file. That is enough to lift the old
    // password question while PWProtected is still 1.
    EXPECT_EQ(onDisk("ScreenSaver", "Password"), "");
    startUp();
    EXPECT_EQ(content.storedPasswordCode, "");
    EXPECT_FALSE(content.oldPasswordRequired);
}

TEST_F(SettingsStore, AFailedFlushKeepsTheWriteInMemoryAndTheFolderIntact)
{
    // A folder under the file's name makes the flush fail. It must not be removed to make room,
    // and the protection just set must still be readable in this process.
    fs::create_directory(windows.controlIni());
    (void)vantrel::WriteProtection(content.settingsSection, true);
    EXPECT_TRUE(fs::is_directory(windows.controlIni()));
    EXPECT_EQ(vantrel::ReadProtection(content.settingsSection), 1);
}

TEST_F(SettingsStore, EveryWriterSaysWhetherTheFileTookIt)
{
    EXPECT_TRUE(vantrel::WriteProtection(content.settingsSection, true));
    EXPECT_TRUE(vantrel::WriteEffectKeys(content));
    EXPECT_TRUE(vantrel::WritePassword("kiC"));

    // A folder where the file should be: the flush cannot replace it.
    fs::remove(windows.controlIni());
    fs::create_directory(windows.controlIni());
    EXPECT_FALSE(vantrel::WriteProtection(content.settingsSection, false));
    EXPECT_FALSE(vantrel::WriteEffectKeys(content));
    EXPECT_FALSE(vantrel::WritePassword(""));
    EXPECT_FALSE(vantrel::FlushProfile());

    content.saverKind = SaverKind::GeneratedSaver;
    EXPECT_TRUE(vantrel::WriteEffectKeys(content)) << "a generated saver has no effect keys to store";
}

TEST_F(SettingsStore, AFailedWriteSaysWhereAndWhyAndIsForgottenOnlyWhenAsked)
{
    const std::string file = windows.controlIni().string();
    fs::create_directory(windows.controlIni());
    const auto flushed = vantrel::WriteProtection(content.settingsSection, true);
    ASSERT_FALSE(flushed);
    EXPECT_EQ(flushed.error().message.rfind(file + ": ", 0), 0u) << flushed.error().message;
    EXPECT_GT(flushed.error().message.size(), file.size() + 2) << "a reason follows the file";
    EXPECT_EQ(vantrel::ReadProtection(content.settingsSection), 1) << "kept in memory until forgotten";
    vantrel::ForgetUnstoredWrites();
    // With the pending write dropped, the folder yields no value and protection falls back to 0.
    EXPECT_EQ(vantrel::ReadProtection(content.settingsSection), 0);

    // A write the file cannot hold is refused before any flush, and says so.
    fs::remove(windows.controlIni());
    // The folder is gone by now, so the refusal comes from the section name alone: a line break in
    // it would split the heading over two lines.
    const auto refused = vantrel::WriteProtection("Screen Saver.Two\nLines", true);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
        file + ": the saver's description or the value holds a character the file cannot keep (a line break)");
}

}
