#include "test_dialog_support.h"

#include "platform/dialogs/Controls.h"
#include "platform/dialogs/DialogTemplate.h"
#include "platform/testing/DialogDriver.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

using Shown = dialogtest::ShownDialog;

namespace {

// A box with one edit that does not scroll, in a small font: it holds about a dozen characters.
DialogTemplate narrowEditForm()
{
    auto form = DialogTemplate::parse("dialog popup caption\n"
                                      "caption \"Narrow\"\n"
                                      "font 8 \"MS Sans Serif\"\n"
                                      "place 102 76 170 96\n"
                                      "control 101 edit border password tabstop \"\" 71 45 80 14\n");
    EXPECT_TRUE(form);
    return form.valueOr(DialogTemplate{});
}

}

TEST(DialogEdit, AnEditThatDoesNotScrollTakesOnlyWhatFits)
{
    const std::string typed(100, 'W');
    Shown prompt(narrowEditForm());
    prompt.driver.type(101, typed);
    const std::string kept = prompt.dialog.itemText(101);
    EXPECT_LT(kept.size(), typed.size());
    EXPECT_GT(kept.size(), 3u);
    EXPECT_EQ(kept, std::string(kept.size(), 'W'));
    // Full is full: one more character is refused, but after a deletion one fits again.
    prompt.driver.type(101, "i");
    EXPECT_EQ(prompt.dialog.itemText(101), kept);
    prompt.driver.key(DialogDriver::Key::Backspace);
    prompt.driver.type(101, "W");
    EXPECT_EQ(prompt.dialog.itemText(101), kept);

    // A program's own text is not cut, as on Windows.
    prompt.dialog.setItemText(101, typed);
    EXPECT_EQ(prompt.dialog.itemText(101), typed);

    // An edit that scrolls takes it all.
    Shown name("NameSaver");
    name.driver.type(101, typed);
    EXPECT_EQ(name.dialog.itemText(101), typed);
}

// A description (or a password) holds one line: a control character typed or pasted is
// refused, so it can never reach a settings section name.
TEST(DialogEdit, ControlCharactersAreNeitherTypedNorPasted)
{
    for (const char* form : {"NameSaver", "password"}) {
        SCOPED_TRACE(form);
        Shown shown(form);
        shown.driver.type(101, "Hills");
        for (const char* bad : {"a\nb", "tab\there", "\r", "bell\x07", "del\x7F", "next\u0085line"}) {
            EXPECT_TRUE(shown.driver.paste(101, bad));
            EXPECT_TRUE(shown.driver.type(101, bad));
        }
        const std::string kept = shown.dialog.itemText(101);
        for (const char c : kept) {
            EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && c != '\x85') << int(c);
        }
        if (std::string(form) == "NameSaver") { // it scrolls: every printable character typed is kept
            EXPECT_EQ(kept, "Hillsabtabherebelldelnextline");
        }
    }
}

TEST(DialogEdit, PasswordEditsShowAsterisksAndGiveTheTypedCodes)
{
    Shown dialog("NewPassword");
    dialog.dialog.enableItem(105, true);
    dialog.driver.type(105, "Gr\xC3\xA9ve1"); // "Gréve1": é is 0xE9 in Windows-1252
    // The asterisk operator (U+2217): an asterisk centred on the line, not the plain one these
    // fonts draw small at the top of the field.
    std::string asterisks;
    for (int i = 0; i < 6; ++i)
        asterisks += "\xE2\x88\x97";
    EXPECT_EQ(dialog.driver.shownText(105), asterisks);
    EXPECT_EQ(dialog.dialog.itemText(105), "Gr\xE9ve1");
    // A character the code page cannot hold comes back as '?'.
    dialog.driver.type(106, "\xD0\x96x"); // Cyrillic Zhe
    EXPECT_EQ(dialog.dialog.itemText(106), "?x");
    // And text given in Windows-1252 codes shows as the characters they stand for.
    Shown name("NameSaver");
    name.dialog.setItemText(101, "Caf\xE9 \x80");
    EXPECT_EQ(name.driver.shownText(101), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(name.dialog.itemText(101), "Caf\xE9 \x80");
}

TEST(DialogEdit, ItemTextIsCutToTheBufferLessOne)
{
    Shown name("NameSaver");
    name.dialog.setItemText(101, std::string(200, 'a'));
    EXPECT_EQ(name.dialog.itemText(101, 144), std::string(143, 'a'));
    EXPECT_EQ(name.dialog.itemText(101, 201), std::string(200, 'a'));
    EXPECT_EQ(name.dialog.itemText(101, 1), "");
    EXPECT_EQ(name.dialog.itemText(101, 0), "");
    EXPECT_EQ(name.dialog.itemText(999), "");
}

TEST(DialogEdit, EditsReportFocusAndChanges)
{
    Shown dialog("NewPassword");
    dialogtest::drain(); // the box becomes active, the first edit gets the focus
    dialog.dialog.commands.clear();
    dialog.driver.type(104, "a");
    dialog.driver.key(DialogDriver::Key::Tab);
    dialogtest::drain();
    const std::vector<std::pair<int, int>> expected{{104, EN_CHANGE}, {104, EN_KILLFOCUS}, {105, EN_SETFOCUS}};
    EXPECT_EQ(dialog.dialog.commands, expected);
}
