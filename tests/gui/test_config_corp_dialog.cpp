/*
 * Checks the setup form for a generated saver, where box 601 switches password protection and
 * button 602 opens the password box. The tick reaches PWProtected in the saver's own section only
 * through OK, button 1, while the password box stores its result under [ScreenSaver] by itself.
 * The tests therefore write CONTROL.INI before opening the form, act on it, and read the file
 * again once it has closed. Boxes that a click will open must have their answer queued before that
 * click.
 */
#include "test_config_support.h"

#include "password/PasswordCode.h"
#include "saverfile/SaverSettings.h"

#include <cstdlib>

using namespace platform;
using configtest::ConfigTest;

namespace {

constexpr const char* CorpSection = "Screen Saver.Office Fish";

class CorpDialogTest : public ConfigTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that these values are the ones left in content.
        ConfigTest::SetUp();
        content.saverKind = vantrel::SaverKind::GeneratedSaver;
        content.saverDescription = "Office Fish";
        content.settingsSection = CorpSection;
    }
    void openCorp() { open("CorpDialog"); }
    std::optional<std::string> corpKey(std::string_view key) const { return onDisk(key, CorpSection); }
    void expectNoEffectKeys() const
    {
        // These are the keys the maker's main form writes when it closes; this form must not add
        // them to the saver's section.
        for (const char* key : {"FlipImage", "TwirlImage", "InvertImage"})
            EXPECT_FALSE(corpKey(key)) << key;
    }
};

}

TEST_F(CorpDialogTest, StartsCheckedExactlyWhenTheStoredSettingIsNotZero)
{
    // Any number but 0 counts as on, so 7 and -1 are checked, while "yes" holds no number and
    // reads as 0. The lower-case row shows that section and key are found whatever their case.
    const struct {
        const char* file;
        bool checked;
    } cases[] = {
        {"", false},
        {"[Screen Saver.Office Fish]\nPWProtected=0\n", false},
        {"[Screen Saver.Office Fish]\nPWProtected=1\n", true},
        {"[screen saver.office fish]\npwprotected=7\n", true},
        {"[Screen Saver.Office Fish]\nPWProtected=-1\n", true},
        {"[Screen Saver.Office Fish]\nPWProtected=yes\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeControlIni(c.file);
        openCorp();
        EXPECT_EQ(dialog->isChecked(601), c.checked);
        EXPECT_EQ(dialog->isItemEnabled(602), c.checked);
        EXPECT_EQ(choice, vantrel::ConfigurationDialog::Choice::Close);
        // The next pass needs a new dialog, since the file is read on opening.
        dialog.reset();
    }
}

TEST_F(CorpDialogTest, ShowsTheDescriptionAtTheTemplatePlaceWithTheCancelButtonHidden)
{
    openCorp();
    EXPECT_EQ(driver().shownText(105), "Office Fish");
    EXPECT_EQ(dialog->title(), "Screen Saver Setup");
    // The template gives its place in dialog units, which depend on the font, so it is converted
    // before the comparison with window pixels.
    const Rect place = dialog->units().toPixels(dialog->dialogTemplate().place);
    EXPECT_EQ(dialog->windowRect().left, place.left);
    EXPECT_EQ(dialog->windowRect().top, place.top);
    EXPECT_FALSE(dialog->isItemVisible(2));
    const char* keep = std::getenv("VANTREL_SCREENSHOT_DIR");
    const std::string path = (keep ? std::filesystem::path(keep) : dir.path()) / "CorpDialog.png";
    EXPECT_TRUE(driver().saveScreenshot(path));
}

TEST_F(CorpDialogTest, UncheckingAndOkStoresZeroAndKeepsThePassword)
{
    writeControlIni("[Screen Saver.Office Fish]\nPWProtected=1\n[ScreenSaver]\nPassword=CODE\n");
    openCorp();
    // Only the state in the dialog changes here, and 602 follows it at once; the file follows with
    // the OK below.
    click(601);
    EXPECT_FALSE(dialog->isChecked(601));
    EXPECT_FALSE(dialog->isItemEnabled(602));
    closeAndDestroy(1);
    EXPECT_EQ(corpKey("PWProtected"), "0"); // and flushed: another reader finds it
    EXPECT_EQ(onDisk("Password", "ScreenSaver"), "CODE");
    expectNoEffectKeys();
    EXPECT_EQ(choice, vantrel::ConfigurationDialog::Choice::Close);
}

TEST_F(CorpDialogTest, SetPasswordOpensTheOwnerlessChangeBoxAndOkStoresOne)
{
    openCorp();
    // click() reports false for a disabled control, so this asserts a refusal.
    EXPECT_FALSE(driver().click(602)); // disabled while unchecked
    click(601);
    ASSERT_TRUE(dialog->isItemEnabled(602));
    // Queued first, because the click on 602 opens a box that waits for its answer.
    whenBoxOpensClick(2);
    click(602);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "NewPassword");
    EXPECT_EQ(opened[0].parent, nullptr);
    EXPECT_FALSE(dialog->isDestroyed());
    closeAndDestroy(1);
    EXPECT_EQ(corpKey("PWProtected"), "1");
    EXPECT_FALSE(onDisk("Password", "ScreenSaver")); // the cancelled box stored none
    expectNoEffectKeys();
}

TEST_F(CorpDialogTest, EscapeAndTheCloseBoxStoreNothing)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        writeControlIni("[Screen Saver.Office Fish]\nPWProtected=0\n");
        openCorp();
        // Turns the tick on against a stored 0, so a close that wrongly saved would show up as
        // "1".
        click(601);
        if (escape)
            driver().key(DialogDriver::Key::Escape);
        else
            driver().closeBox();
        dialogtest::drain();
        EXPECT_TRUE(dialog->isDestroyed());
        dialog.reset();
        EXPECT_EQ(corpKey("PWProtected"), "0");
        expectNoEffectKeys();
    }
}

TEST_F(CorpDialogTest, APasswordChangedThenEscapeKeepsThePasswordAndTheOldProtection)
{
    writeControlIni("[Screen Saver.Office Fish]\nPWProtected=0\n");
    vantrel::ReadPasswordEntry(content);
    openCorp();
    click(601); // checked in the dialog only: Escape must not store it
    // Typing the same text twice and clicking OK stores the password while the form is still open.
    // The Escape afterwards drops the tick but cannot take the password back.
    whenBoxOpens([](Dialog&, DialogDriver& d) {
        EXPECT_TRUE(d.type(105, "fish"));
        EXPECT_TRUE(d.type(106, "fish"));
        EXPECT_TRUE(d.click(1));
    });
    click(602);
    ASSERT_EQ(opened.size(), 1u);
    driver().key(DialogDriver::Key::Escape);
    dialogtest::drain();
    EXPECT_TRUE(dialog->isDestroyed());
    dialog.reset();
    EXPECT_EQ(onDisk("Password", "ScreenSaver"), vantrel::EncodePassword("fish"));
    EXPECT_EQ(corpKey("PWProtected"), "0");
    expectNoEffectKeys();
}

// A protection setting the file did not take keeps the dialog open, saying where and why: the
// user who switched protection on must not leave believing the saver asks for the password.
TEST_F(CorpDialogTest, AnUnwritableWindowsDirectoryIsSaidAndTheDialogStaysOpen)
{
    const auto blocked = windows.path() / "blocked";
    writeControlIni("");
    testsupport::writeFile(blocked, {'f'});
    // Set after writeControlIni, which still needs the usable directory. From here on the path
    // leads through a plain file, so the write fails.
    testsupport::ScopedVariable unwritable("VANTREL_WINDOWS_DIR", (blocked / "windows").c_str());
    openCorp();
    click(601);
    whenBoxOpensClick(IDOK);
    // A plain click and not closeAndDestroy, since the form is expected to survive this OK.
    click(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].caption, "Screen Saver Setup");
    EXPECT_EQ(opened[0].parent, dialog.get());
    EXPECT_EQ(opened[0].text, "The password protection setting could not be stored in "
            + (blocked / "windows" / "CONTROL.INI").string() + ": Not a directory.");
    EXPECT_FALSE(dialog->isDestroyed());
    // The tick stays as the user set it, so OK can be tried again without redoing it.
    EXPECT_TRUE(dialog->isChecked(601));
}
