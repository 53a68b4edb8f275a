/*
 * Holds the dialog templates to a table written out by hand and the parser to its rules for good
 * and bad text. load() fetches a template by name and parse() takes text directly; both give
 * either a template or an error with a message. The tests therefore check the result before they
 * read through it, and look up controls by id except where an id is shared.
 */
#include "platform/dialogs/DialogTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ControlKind;
using platform::ControlStyle;
using platform::DialogTemplate;
using platform::TextAlign;

namespace {

// One expected control. The place is in dialog units, in the order in which a template line gives
// it: left, top, width, height.
struct Row {
    int id;
    ControlKind kind;
    std::string text;
    int x, y, cx, cy;
};

// One expected template. An empty font means that the template names none, which is different from
// naming the system's font.
struct Expected {
    const char* name;
    std::string caption;
    std::optional<platform::DialogFont> font;
    platform::DialogUnitsRect place;
    std::vector<Row> controls;
};

std::vector<Expected> expectedTemplates()
{
    using K = ControlKind;
    // The controls stand in template order, which the comparison relies on because it pairs them
    // by index. A row moved within its list fails the test even if nothing else in it changed.
    return {
        {"ConfigDialog", "Vantrel Configuration", platform::DialogFont{"s", 10}, {67, 34, 175, 126},
            {{802, K::OwnerDraw, "Text", 0, 0, 176, 129}, {805, K::OwnerDraw, "Text", 90, 87, 79, 35},
                {804, K::OwnerDraw, "Text", 90, 30, 79, 57}, {803, K::OwnerDraw, "Text", 6, 30, 79, 92},
                {2, K::PushButton, "E&xit", 102, 107, 56, 11}, {103, K::PushButton, "&Image", 18, 46, 56, 14},
                {102, K::PushButton, "&Background ", 18, 65, 56, 15}, {801, K::OwnerDraw, "Text", 4, 7, 92, 16},
                {106, K::PushButton, "&About", 102, 94, 56, 11}, {104, K::PushButton, "&Test", 102, 46, 56, 14},
                {105, K::PushButton, "&Save", 102, 65, 56, 15}, {701, K::OwnerDraw, "&Flip Image", 19, 89, 56, 9},
                {702, K::OwnerDraw, "T&wirl image", 19, 100, 56, 9},
                {703, K::OwnerDraw, "In&vert Image", 19, 111, 56, 9}}},
        {"CorpDialog", "Screen Saver Setup", platform::DialogFont{"Arial", 10}, {67, 77, 175, 77},
            {{1, K::PushButton, "&OK", 62, 57, 48, 17}, {602, K::PushButton, "&Set Password...", 101, 34, 58, 14},
                {601, K::CheckBox, "&Password Protected", 19, 35, 74, 12},
                {-1, K::GroupBox, "&Password Options", 14, 23, 150, 30}, {105, K::Static, "", 16, 9, 145, 8},
                {2, K::PushButton, "Hidden", 9, 58, 48, 17}}},
        {"password", "<name of screensaver>", platform::DialogFont{"MS Sans Serif", 8}, {102, 76, 170, 96},
            {{-1, K::Static,
                 "The screen saver you are using is password protected.  You must type in the screen saver "
                 "password to turn off the screen saver.",
                 31, 3, 135, 40},
                {103, K::Static, "Password:", 31, 45, 40, 14}, {101, K::Edit, "", 71, 45, 80, 14},
                {1, K::PushButton, "OK", 31, 66, 40, 14}, {2, K::PushButton, "Cancel", 111, 66, 40, 14},
                {108, K::Icon, "exclaim", 4, 8, 18, 20}}},
        {"NewPassword", "Change Password", std::nullopt, {74, 44, 174, 79},
            {{100, K::Static, "&Old Password:", 4, 3, 80, 14}, {104, K::Edit, "", 84, 3, 80, 14},
                {101, K::Static, "&New Password:", 4, 21, 80, 14}, {105, K::Edit, "", 84, 21, 80, 14},
                {102, K::Static, "&Retype New Password:", 4, 39, 80, 14}, {106, K::Edit, "", 84, 39, 80, 14},
                {1, K::PushButton, "OK", 32, 59, 40, 14}, {2, K::PushButton, "Cancel", 106, 59, 40, 14}}},
        {"FileExists", "File Already  Exists", std::nullopt, {95, 72, 143, 92},
            {{-1, K::Static, "", 2, 2, 139, 88}, {1, K::PushButton, "&OK", 29, 65, 31, 19},
                {2, K::PushButton, "&Cancel", 81, 65, 31, 19},
                {-1, K::Static, "The file name you have chosen already exists on your hard drive.", 11, 9, 123, 19},
                {-1, K::Static, "Press OK to overwrite the existing file, or Cancel to choose another name...", 11,
                    30, 123, 28}}},
        {"NameSaver", "Enter Saver Description", std::nullopt, {91, 47, 150, 137},
            {{-1, K::Static, "", 2, 2, 146, 133}, {101, K::Edit, "", 12, 34, 129, 12},
                {1, K::PushButton, "&Ok", 27, 113, 31, 19}, {2, K::PushButton, "&Cancel", 91, 113, 31, 19},
                {-1, K::Static,
                    "Please enter a description for this saver.  Windows will use it when listing available "
                    "screen savers:",
                    13, 6, 127, 23}}},
        {"SaverSaved", "Screen Saver File Created!", platform::DialogFont{"Arial", 10}, {95, 72, 141, 91},
            {{-1, K::Static, "", 2, 2, 137, 87},
                {-1, K::Static,
                    "You may need to close Desktop and re-open it to find your new saver in the saver list.", 11,
                    18, 122, 26},
                {2, K::PushButton, "&OK", 54, 61, 31, 19}}},
    };
}

}

TEST(DialogTemplate, EveryTemplateReadsAsDesigned)
{
    for (const Expected& e : expectedTemplates()) {
        SCOPED_TRACE(e.name);
        // The template is loaded afresh for each row, and the trace above puts its name on any
        // failure below.
        auto t = DialogTemplate::load(e.name);
        ASSERT_TRUE(t) << t.error().message;
        EXPECT_EQ(t->name, e.name);
        EXPECT_EQ(t->caption, e.caption);
        EXPECT_EQ(t->font, e.font);
        EXPECT_EQ(t->place, e.place);
        // This must stop the test on a mismatch, because the loop below indexes both lists with
        // one counter and would run past the end of the shorter one.
        ASSERT_EQ(t->controls.size(), e.controls.size());
        for (std::size_t i = 0; i < e.controls.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& c = t->controls[i];
            const Row& r = e.controls[i];
            EXPECT_EQ(c.id, r.id);
            EXPECT_EQ(c.kind, r.kind);
            EXPECT_EQ(c.text, r.text);
            EXPECT_EQ(c.place, (platform::DialogUnitsRect{r.x, r.y, r.cx, r.cy}));
        }
    }
}

TEST(DialogTemplate, StylesOfTheDialogsAndTheirControls)
{
    auto config = DialogTemplate::load("ConfigDialog");
    ASSERT_TRUE(config);
    // The style flag is separate from the caption text: ConfigDialog carries the text "Vantrel
    // Configuration" and yet has no title bar to show it in.
    EXPECT_FALSE(config->style.caption);
    EXPECT_FALSE(config->style.systemMenu);
    EXPECT_TRUE(config->style.border);
    EXPECT_TRUE(config->style.modalFrame);
    EXPECT_FALSE(config->style.visible);
    // These panels lie behind the buttons: 802 covers 176 by 129 units in a dialog of 175 by 126.
    // Being disabled and no tab stop, they take neither the mouse nor the focus from the buttons
    // on them.
    for (int id : {802, 803, 804, 805}) {
        EXPECT_TRUE(config->control(id)->style.disabled) << id;
        EXPECT_FALSE(config->control(id)->style.tabStop) << id;
    }
    for (int id : {2, 103, 102, 106, 104, 105, 701, 702, 703})
        EXPECT_TRUE(config->control(id)->style.tabStop) << id;
    // The logo is a picture: Tab passes it by.
    EXPECT_FALSE(config->control(801)->style.tabStop);
    // Unlike the panels, the logo stays enabled and is only left out of the Tab order.
    EXPECT_FALSE(config->control(801)->style.disabled);
    EXPECT_TRUE(config->control(2)->style.defaultButton);

    auto corp = DialogTemplate::load("CorpDialog");
    ASSERT_TRUE(corp);
    EXPECT_TRUE(corp->style.caption);
    EXPECT_FALSE(corp->style.systemMenu);
    EXPECT_TRUE(corp->control(602)->style.disabled);
    EXPECT_TRUE(corp->control(602)->style.group);
    EXPECT_TRUE(corp->control(601)->style.autoCheck);
    EXPECT_EQ(corp->control(105)->style.align, TextAlign::Center);
    // The button with id 2 is hidden and is the default button at the same time, so neither flag
    // may clear the other when the line is parsed.
    EXPECT_TRUE(corp->control(2)->style.hidden);
    EXPECT_TRUE(corp->control(2)->style.defaultButton);

    auto prompt = DialogTemplate::load("password");
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->style.systemModal);
    EXPECT_TRUE(prompt->style.systemMenu);
    // The reference points into the template held by prompt, so it may be used only while prompt
    // lives.
    const ControlStyle& edit = prompt->control(101)->style;
    EXPECT_TRUE(edit.password && edit.border && edit.tabStop);
    // Every password field scrolls, so none takes fewer characters than another: what the
    // change-password dialog sets, the prompt takes.
    EXPECT_TRUE(edit.autoHScroll);
    auto change = DialogTemplate::load("NewPassword");
    ASSERT_TRUE(change);
    // The three edits only; their labels have the ids 100 to 102. The id is printed on failure
    // because the one check joins four flags.
    for (int id : {104, 105, 106}) {
        const ControlStyle& field = change->control(id)->style;
        EXPECT_TRUE(field.password && field.border && field.tabStop && field.autoHScroll) << id;
    }

    auto name = DialogTemplate::load("NameSaver");
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->control(101)->style.autoHScroll);
    EXPECT_FALSE(name->control(101)->style.password);
    // Both statics of this template have the id -1, so the frame is reached by its position as the
    // first control.
    EXPECT_TRUE(name->controls[0].style.border);
    EXPECT_EQ(name->controls[0].style.align, TextAlign::Center);

    auto saved = DialogTemplate::load("SaverSaved");
    ASSERT_TRUE(saved);
    // An id that the template lacks gives a null pointer, so a caller must test for it before
    // reading a style. Here the one button is labelled OK but has the id 2, and so closes the box
    // as Cancel would.
    EXPECT_EQ(saved->control(1), nullptr);
    EXPECT_TRUE(saved->control(2)->style.defaultButton);

    // About has no row in the table of expected templates; its caption style and its single
    // closing button are checked here instead.
    auto about = DialogTemplate::load("About");
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->style.caption);
    ASSERT_NE(about->control(2), nullptr);
    EXPECT_EQ(about->control(1), nullptr);
}

TEST(DialogTemplate, MalformedTextIsRefusedWithTheLine)
{
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"dialog popup\nplace 1 2 3\n", "line 2"},
        {"dialog popup\nplace 1 2 3 4\ncontrol 1 button \"OK\" 1 2 3\n", "line 3"},
        {"dialog popup\nplace 1 2 3 4\ncontrol 1 slider \"OK\" 1 2 3 4\n", "slider"},
        {"dialog popup\nplace 1 2 3 4\ncontrol 1 button shiny \"OK\" 1 2 3 4\n", "shiny"},
        {"dialog popup\nplace 1 2 3 4\ncaption \"open\n", "unterminated"},
        {"dialog popup wobbly\nplace 1 2 3 4\n", "wobbly"},
        {"place 1 2 3 4\n", "dialog line"},
        {"dialog popup\nplace 1 2 x 4\n", "not a number"},
    };
    for (const auto& c : cases) {
        const auto parsed = DialogTemplate::parse(c.text);
        // A text that parses by mistake stops the test here, since a result that holds a template
        // has no error to read.
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_NE(parsed.error().message.find(c.reason), std::string::npos) << parsed.error().message;
    }
    // A name without a template is an error of the same kind as bad text, and its message names
    // the file looked for, with the extension added.
    const auto missing = DialogTemplate::load("NoSuchDialog");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("NoSuchDialog.dlg"), std::string::npos);
}

TEST(DialogTemplate, QuotedTextsKeepBlanksAndEscapes)
{
    auto t = DialogTemplate::parse("# a comment\n\ndialog popup caption\r\ncaption \"a  \\\"b\\\" \\\\ c\"\n"
                                   "place -1 0 10 20\ncontrol -1 static \"\" 0 0 1 1\n");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->caption, "a  \"b\" \\ c");
    EXPECT_EQ(t->place.x, -1);
    // The count is settled first because the next line reads the first control. Its empty quotes
    // are a text of no characters, not a missing field.
    ASSERT_EQ(t->controls.size(), 1u);
    EXPECT_EQ(t->controls[0].text, "");
}
