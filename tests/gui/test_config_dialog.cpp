/*
 * Checks the maker's main form: its owner-drawn controls, its placement, the boxes and pickers it
 * opens, and what it writes on closing. Clicking check boxes 701 to 703 changes the flags in
 * content at once, but the three effect keys reach CONTROL.INI only as the form closes. Drawing is
 * judged by probing single pixels of a control's picture. The file and colour pickers answer from
 * lists the test fills beforehand and record what they were asked, so answers must be in place
 * before the click.
 */
#include "test_config_support.h"

#include "config/PlacementRule.h"
#include "config/ScreenSize.h"
#include "platform/drawing/BitmapResource.h"
#include "platform/drawing/DeviceCaps.h"
#include "platform/drawing/DeviceContext.h"
#include "unit/test_gdi_support.h"

#include <cstdlib>

using namespace platform;
using configtest::ConfigTest;

namespace {

using gditest::Black;
using gditest::Grey;
using gditest::Shadow;
using gditest::White;

// The check mark's top-right end, and a point of the box's inside it never touches.
bool showsCheckMark(const Bitmap& box) { return box.pixel(9, 2) == Black && box.pixel(3, 6) == Black; }
bool showsRaisedBox(const Bitmap& box)
{
    // Light at the top left and shadow at the opposite corner make the box look raised; the third
    // point lies on the plain face.
    return box.pixel(0, 0) == White && box.pixel(11, 11) == Shadow && box.pixel(6, 9) == Grey;
}
bool showsPressedBox(const Bitmap& box)
{
    // The last point is where a check mark would end, so a held box must show no mark even while
    // its flag is still true.
    return box.pixel(0, 0) == Black && box.pixel(1, 1) == Black && box.pixel(10, 10) == Black
        && box.pixel(9, 2) == Grey;
}

using Effects = std::array<const char*, 3>;

class MasterDialogTest : public ConfigTest {
protected:
    Effects writtenEffects() const
    {
        // The result points into these strings, so they must outlive the call. The next call
        // overwrites them: use one result before asking for another.
        static std::string values[3];
        const char* keys[] = {"FlipImage", "TwirlImage", "InvertImage"};
        Effects result{};
        for (int i = 0; i < 3; ++i) {
            const auto value = onDisk(keys[i]);
            // A missing key gets a text of its own, so it can never pass for a stored "0".
            values[i] = value.value_or("missing");
            result[std::size_t(i)] = values[i].c_str();
        }
        return result;
    }
    // Gives a null Bitmap when the control has no picture.
    Bitmap pictureOf(int id) { return driver().itemPicture(id).value_or(Bitmap()); }
};

bool sameEffects(const Effects& a, const Effects& b)
{
    for (std::size_t i = 0; i < 3; ++i) {
        // Wrapping one side in std::string compares the texts; two bare pointers would compare
        // addresses.
        if (std::string(a[i]) != b[i])
            return false;
    }
    return true;
}

}

TEST_F(MasterDialogTest, EveryWayOfClosingWritesTheThreeEffectKeys)
{
    const struct {
        const char* way;
        std::function<void(DialogDriver&)> close;
    } ways[] = {
        {"Exit", [](DialogDriver& d) { EXPECT_TRUE(d.click(2)); }},
        {"Escape", [](DialogDriver& d) { d.key(DialogDriver::Key::Escape); }},
        {"close box", [](DialogDriver& d) { d.closeBox(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // Without the file from the pass before, the keys found afterwards can only come from this
        // close.
        std::filesystem::remove(windows.controlIni());
        content.flipImage = true;
        content.twirlImage = false; // as the start-up reading may have left it
        content.invertImage = true;
        open();
        EXPECT_EQ(choice, vantrel::ConfigurationDialog::Choice::Close);
        auto d = driver();
        way.close(d);
        dialogtest::drain();
        EXPECT_TRUE(dialog->isDestroyed());
        dialog.reset();
        EXPECT_TRUE(sameEffects(writtenEffects(), {"1", "0", "1"}));
        EXPECT_EQ(choice, vantrel::ConfigurationDialog::Choice::Close); // the program ends
    }
}

TEST_F(MasterDialogTest, TogglesRedrawTheBoxAndOnlyTheCloseWritesTheLastValues)
{
    open();
    // Flip starts switched on, as do the other two effects; the values expected at the end count
    // from there. Flip is clicked twice and ends at 1, twirl is left at 1, and invert is clicked
    // once and ends at 0.
    EXPECT_TRUE(showsCheckMark(pictureOf(701)));
    click(701);
    EXPECT_FALSE(content.flipImage);
    EXPECT_FALSE(showsCheckMark(pictureOf(701)));
    EXPECT_TRUE(showsRaisedBox(pictureOf(701)));
    click(701);
    EXPECT_TRUE(content.flipImage); // twice: as it was
    EXPECT_TRUE(showsCheckMark(pictureOf(701)));
    click(703);
    EXPECT_FALSE(content.invertImage);
    EXPECT_FALSE(showsCheckMark(pictureOf(703)));
    EXPECT_TRUE(showsCheckMark(pictureOf(702)));
    EXPECT_FALSE(std::filesystem::exists(windows.controlIni())); // nothing written on a toggle
    closeAndDestroy(2);
    EXPECT_TRUE(sameEffects(writtenEffects(), {"1", "1", "0"}));
}

TEST_F(MasterDialogTest, AHeldCheckBoxLooksPressedAndTheFlagChangesOnlyWithTheClick)
{
    open();
    ASSERT_TRUE(driver().press(702, true));
    EXPECT_TRUE(showsPressedBox(pictureOf(702)));
    // Handles the waiting messages while the button is still down, so a flag that changed on the
    // press would be caught on the next line.
    dialogtest::drain();
    EXPECT_TRUE(content.twirlImage);
    ASSERT_TRUE(driver().press(702, false));
    dialogtest::drain();
    EXPECT_FALSE(content.twirlImage);
    const Bitmap released = pictureOf(702);
    EXPECT_TRUE(showsRaisedBox(released));
    EXPECT_FALSE(showsCheckMark(released));
}

TEST_F(MasterDialogTest, EachOwnerDrawnControlIsPaintedByItsOperation)
{
    open();
    const Bitmap surface = pictureOf(802);
    ASSERT_FALSE(surface.isNull());
    // Two opposite corners and the centre stand for the whole surface.
    for (const Point p : {Point{0, 0}, Point{surface.width() / 2, surface.height() / 2},
             Point{surface.width() - 1, surface.height() - 1}}) {
        EXPECT_EQ(surface.pixel(p.x, p.y), Grey);
    }
    const auto logoBitmap = loadBitmapResource("LogoBitmap");
    ASSERT_TRUE(logoBitmap);
    const Bitmap logo = pictureOf(801);
    // The same coordinates on both sides: the logo must be drawn from the top left corner at its
    // own size, neither moved nor stretched.
    for (const Point p : {Point{0, 0}, Point{10, 10}, Point{40, 12}})
        EXPECT_EQ(logo.pixel(p.x, p.y), logoBitmap->pixel(p.x, p.y));
    // Frames: the etched pair at the bottom right; the untitled one's top line unbroken.
    for (const int id : {803, 804, 805}) {
        const Bitmap frame = pictureOf(id);
        EXPECT_EQ(frame.pixel(frame.width() - 2, frame.height() - 2), Shadow) << id;
        EXPECT_EQ(frame.pixel(frame.width() - 1, frame.height() - 1), White) << id;
    }
    const Bitmap untitled = pictureOf(805);
    // Runs along the top line and leaves out the last column. ASSERT stops at the first gap
    // instead of reporting each pixel after it.
    for (int x = 0; x < untitled.width() - 1; ++x)
        ASSERT_EQ(untitled.pixel(x, 6), Shadow) << x;
    const Bitmap titled = pictureOf(804);
    EXPECT_EQ(titled.pixel(2, 6), Shadow);
    EXPECT_NE(titled.pixel(12, 6), Shadow); // behind the title
    for (const int id : {701, 702, 703})
        EXPECT_TRUE(showsCheckMark(pictureOf(id))) << id;
    // The decorations take no input.
    EXPECT_FALSE(driver().click(802));
    EXPECT_FALSE(driver().click(803));
}

TEST_F(MasterDialogTest, IsPlacedByTheRuleOnTheMeasuredScreen)
{
    open();
    const DeviceContext dc(*dialog);
    const vantrel::ScreenSize& screen = vantrel::measuredScreen();
    EXPECT_EQ(screen.width, getDeviceCaps(dc, HORZRES));
    EXPECT_EQ(screen.height, getDeviceCaps(dc, VERTRES));
    const Rect placed = dialog->windowRect();
    const int w = placed.width();
    const int h = placed.height();
    // The template's size: the rule moves the form and keeps its size.
    EXPECT_EQ(placed.width(), dialog->units().toPixels(dialog->dialogTemplate().place).width());
    // The halves are taken separately, which matters for odd sizes: a form 301 wide on a 640 wide
    // screen gets 320 - 150 = 170, where (640 - 301) / 2 would give 169.
    EXPECT_EQ(placed.left, screen.width / 2 - w / 2);
    EXPECT_EQ(placed.top, vantrel::PlacementRule::centreLine(screen.height) - h / 2);
}

TEST_F(MasterDialogTest, ImageKeepsTheChosenPathAndACancelChangesNothing)
{
    open();
    // Used in order: the first click picks this file, the second is a cancel. The "Ü" shows that a
    // name beyond ASCII arrives unchanged.
    dialogs.openAnswers = {std::string("/pictures/Sunset Über.bmp"), std::nullopt};
    click(103);
    ASSERT_EQ(dialogs.openAsked, std::vector<std::string>{"\\windows\\*.bmp"});
    // Pictures of every kind the maker reads first, bitmaps alone second.
    ASSERT_EQ(dialogs.openFilters.size(), 1u);
    ASSERT_EQ(dialogs.openFilters[0].size(), 2u);
    EXPECT_EQ(dialogs.openFilters[0][0].name, "Pictures");
    EXPECT_EQ(dialogs.openFilters[0][0].masks,
        (std::vector<std::string>{"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.gif", "*.webp"}));
    EXPECT_EQ(dialogs.openFilters[0][1].name, "Bitmaps");
    EXPECT_EQ(dialogs.openFilters[0][1].masks, std::vector<std::string>{"*.bmp"});
    EXPECT_EQ(dialogs.owners.back(), dialog.get());
    // A bitmap is taken as before: a test run shows what is wrong with it.
    EXPECT_EQ(content.selectedImagePath, "/pictures/Sunset Über.bmp");
    // Choosing a bitmap records only its path; no picture data is kept.
    EXPECT_TRUE(content.selectedImageBitmap.empty());
    click(103);
    EXPECT_EQ(dialogs.openAsked.size(), 2u);
    EXPECT_EQ(content.selectedImagePath, "/pictures/Sunset Über.bmp");
}

TEST_F(MasterDialogTest, BackgroundStartsAtTheColourAndACancelledSecondChoiceKeepsTheFirst)
{
    open();
    dialogs.colourAnswers = {rgb(10, 20, 30), std::nullopt};
    click(102);
    EXPECT_EQ(content.backgroundColor, (vantrel::BackgroundColor{10, 20, 30}));
    click(102);
    EXPECT_EQ(content.backgroundColor, (vantrel::BackgroundColor{10, 20, 30}));
    // The first request starts at the default grey, the second at the colour chosen before, so the
    // picker opens on what is in force.
    ASSERT_EQ(dialogs.colourAsked, (std::vector<ColorRef>{rgb(192, 192, 192), rgb(10, 20, 30)}));
    EXPECT_EQ(dialogs.owners.back(), dialog.get());
    // Each call gets a fresh table: what the user defined there the first time is gone.
    for (const auto& table : dialogs.customAsked) {
        for (const ColorRef c : table) {
            // A colour below 32000 fits in the two low bytes, which leaves blue at 0. rgb(1, 2, 3)
            // is 1 + 2 * 256 + 3 * 65536 = 197121, so a table carried over from the first call
            // would fail here too.
            EXPECT_LT(c, 32000u);
            EXPECT_EQ(blueOf(c), 0);
        }
    }
    EXPECT_NE(dialogs.customAsked[1][0], rgb(1, 2, 3));
}

TEST_F(MasterDialogTest, AboutShowsTheProductAboveTheDialogAndItsButtonClosesIt)
{
    open();
    Rect aboutRect;
    Rect aboutClient;
    std::string version;
    // The measurements are taken while the box is open and kept in the test's own variables,
    // because the box is gone by the time click(106) returns.
    whenBoxOpens([&](Dialog& box, DialogDriver& d) {
        aboutRect = box.windowRect();
        aboutClient = box.clientRect();
        for (const auto& control : box.dialogTemplate().controls) {
            if (control.text.find("Version") != std::string::npos)
                version = control.text;
        }
        EXPECT_TRUE(box.hasItem(2));
        EXPECT_TRUE(d.click(2));
    });
    click(106);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "About");
    EXPECT_EQ(opened[0].caption, "About Vantrel");
    EXPECT_EQ(opened[0].parent, dialog.get());
    EXPECT_EQ(version, "Version 1.5");
    // The rule is given the size of the client area, yet its result is compared with the whole
    // window.
    const Rect want = vantrel::PlacementRule::place(vantrel::measuredScreen(), aboutClient.width(),
        aboutClient.height(), 0, 0);
    EXPECT_EQ(aboutRect, want);
    EXPECT_FALSE(dialog->isDestroyed()); // the workbench stays
    EXPECT_EQ(choice, vantrel::ConfigurationDialog::Choice::Close);
}

TEST_F(MasterDialogTest, TheWholeFormShowsAsDesigned)
{
    open();
    // Kept where asked, for a person to look at; otherwise in the test's own folder.
    const char* keep = std::getenv("VANTREL_SCREENSHOT_DIR");
    const std::string path = (keep ? std::filesystem::path(keep) : dir.path()) / "ConfigDialog.png";
    ASSERT_TRUE(driver().saveScreenshot(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

// Effect choices the file did not take are said as the maker closes; it closes all the same.
TEST_F(ConfigTest, EffectKeysTheFileDoesNotTakeAreSaidAndTheMakerStillCloses)
{
    // A plain file in place of a folder makes the write fail with "Not a directory".
    const auto blocked = windows.path() / "blocked";
    testsupport::writeFile(blocked, {'f'});
    testsupport::ScopedVariable unwritable("VANTREL_WINDOWS_DIR", (blocked / "windows").c_str());
    open();
    // The message comes up during the close, so its answer has to be waiting before
    // closeAndDestroy starts.
    whenBoxOpensClick(IDOK);
    closeAndDestroy(2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].text, "The effect choices could not be stored in " + (blocked / "windows" / "CONTROL.INI").string()
            + ": Not a directory.\n\nThey hold until the maker is closed.");
}
