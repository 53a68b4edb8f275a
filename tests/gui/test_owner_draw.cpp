/*
 * Draws dialog items into a bitmap in memory and checks the result pixel by pixel. A test asks the
 * fixture for a draw request, hands it to the button under test, then reads the surface back,
 * either as rows of letters compared with an expected picture or one pixel at a time. The request,
 * its device context and the surface belong together: a new request replaces all three, while a
 * repeated one keeps the surface, so a test can see what a second draw changes and what it leaves.
 */
#include "config/ConfigArtwork.h"
#include "config/OwnerDrawButton.h"
#include "platform/drawing/BitmapResource.h"
#include "platform/drawing/DeviceContext.h"
#include "unit/test_gdi_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using vantrel::ConfigArtwork;
using vantrel::OwnerDrawButton;

namespace {

using gditest::Black;
using gditest::Grey;
using gditest::Shadow;
using gditest::White;
constexpr Pixel Marker = pixelOf(255, 0, 255); // what lay there before the request

const std::map<Pixel, char> Legend = {{Grey, '.'}, {Shadow, 's'}, {White, 'w'}, {Black, 'k'}, {Marker, 'm'}};

using Picture = std::vector<std::string>;

// One item's surface and a draw request for it, as the dialog hands it on.
class OwnerDrawTest : public ::testing::Test {
protected:
    // Runs after the button was built, so the button has to see artwork that changes later.
    // LogoWithoutItsBitmapIsPlainGrey relies on the same when it resets the bitmap.
    OwnerDrawTest() { artwork.logoBitmap = loadBitmapResource("LogoBitmap"); }

    DrawItemStruct& request(int width, int height, unsigned state = 0)
    {
        // Starts out filled with Marker, so a pixel the button fails to paint shows up as 'm' in
        // the picture instead of passing for grey.
        surface = Bitmap(width, height, Marker);
        dc.emplace(DeviceContext::memory());
        dc->selectBitmap(&surface);
        item.emplace(DrawItemStruct{1, ODA_DRAWENTIRE, state, *dc, Rect{0, 0, width, height}});
        return *item;
    }
    // The same surface asked again, in another state.
    DrawItemStruct& again(unsigned state)
    {
        // Needs an earlier request(), which fills dc and item. The new struct is built before
        // emplace destroys the old one, so the old rect can still be read here.
        item.emplace(DrawItemStruct{1, ODA_SELECT, state, *dc, item->rect});
        return *item;
    }
    Picture picture(int width, int height) const
    {
        Bitmap part(width, height);
        // Cuts out the top left corner, so the 12x12 box can be compared whatever the size of the
        // item around it.
        part.copyFrom(surface, {0, 0, width, height}, {0, 0});
        return gditest::picture(part, Legend);
    }

    ConfigArtwork artwork;
    // Declared after artwork, because members are built in this order and the button takes artwork
    // in its constructor.
    OwnerDrawButton button{7, artwork};
    Bitmap surface;
    std::optional<DeviceContext> dc;
    std::optional<DrawItemStruct> item;
};

// White runs along the top and left, shadow along the right and bottom; shadow takes the top right
// and bottom left corners, where the two meet.
const Picture RaisedBox = {
    "wwwwwwwwwwws",
    "w..........s",
    "w..........s",
    "w..........s",
    "w..........s",
    "w..........s",
    "w..........s",
    "w..........s",
    "w..........s",
    "w..........s",
    "w..........s",
    "ssssssssssss",
};

// The line through (2,6) (2,9) (3,9) (3,5) (3,9) (9,3) (9,2) (3,8), each last pixel left out.
const Picture CheckedBox = {
    "wwwwwwwwwwws",
    "w..........s",
    "w........k.s",
    "w.......kk.s",
    "w......kk..s",
    "w..k..kk...s",
    "w.kk.kk....s",
    "w.kkkk.....s",
    "w.kkk......s",
    "w.kk.......s",
    "w..........s",
    "ssssssssssss",
};

// Two black frames, one inside the other and each one pixel wide, leave 8x8 grey pixels in the
// middle.
const Picture PressedBox = {
    "kkkkkkkkkkkk",
    "kkkkkkkkkkkk",
    "kk........kk",
    "kk........kk",
    "kk........kk",
    "kk........kk",
    "kk........kk",
    "kk........kk",
    "kk........kk",
    "kk........kk",
    "kkkkkkkkkkkk",
    "kkkkkkkkkkkk",
};

// Grey (0,6)-(15,11) and white (1,7)-(16,12), right and bottom exclusive, white drawn last.
const Picture EmptyFrame = {
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "sssssssssssssss.",
    "swwwwwwwwwwwwwww",
    "sw............sw",
    "sw............sw",
    "swsssssssssssssw",
    ".wwwwwwwwwwwwwww",
};

}

TEST_F(OwnerDrawTest, FillBackgroundPaintsTheWholeItemLightGrey)
{
    button.FillBackground(request(9, 5));
    EXPECT_EQ(picture(9, 5), Picture(5, "........."));
}

TEST_F(OwnerDrawTest, CheckBoxIsARaisedBoxWithTheMarkWhenChecked)
{
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        // The empty text keeps ink out of the rest of the item, so everything beyond the box can
        // be held to plain grey. Each round starts from a fresh Marker surface.
        button.DrawCheckBox(request(40, 14), "", checked);
        EXPECT_EQ(picture(12, 12), checked ? CheckedBox : RaisedBox);
        // Nothing of the old picture is left around the box.
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (x >= 12 || y >= 12) {
                    EXPECT_EQ(surface.pixel(x, y), Grey) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(OwnerDrawTest, HeldCheckBoxShowsOnlyTheDoubleBoxUntilReleased)
{
    button.DrawCheckBox(request(60, 14), "Flip Image", true);
    // Kept from the first draw, text included; the held draw goes onto the same surface and may
    // change only the 12x12 box.
    const Bitmap before = surface;
    button.DrawCheckBox(again(ODS_SELECTED), "Flip Image", true);
    EXPECT_EQ(picture(12, 12), PressedBox); // no check mark while held
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (x >= 12 || y >= 12) {
                ASSERT_EQ(surface.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
        }
    }
    // Released and now unchecked: the raised box must replace both black frames, with no mark
    // left.
    button.DrawCheckBox(again(0), "Flip Image", false);
    EXPECT_EQ(picture(12, 12), RaisedBox);
}

TEST_F(OwnerDrawTest, CheckBoxTextStandsRightOfTheBoxOnGreyCells)
{
    button.DrawCheckBox(request(90, 14), "Twirl Image", false);
    const Size extent = dc->textExtent("Twirl Image");
    int ink = 0;
    for (int y = 0; y < 14; ++y) {
        for (int x = 12; x < 90; ++x) {
            const Pixel p = surface.pixel(x, y);
            // The text begins at x = 17, five pixels right of the 12 pixel box. Its cells end one
            // row short of the text height, so row extent.height - 1 must already be grey.
            const bool inCells = x >= 17 && x < 17 + extent.width && y < extent.height - 1;
            if (!inCells) {
                EXPECT_EQ(p, Grey) << x << "," << y;
            }
            ink += p != Grey;
        }
    }
    // Proves that text was drawn at all, without tying the test to the exact shapes of the
    // letters.
    EXPECT_GT(ink, 10);
}

TEST_F(OwnerDrawTest, GroupFrameIsAnEtchedLinePair)
{
    button.DrawGroupFrame(request(16, 12), "");
    EXPECT_EQ(picture(16, 12), EmptyFrame); // an empty title leaves no gap
}

TEST_F(OwnerDrawTest, GroupFrameTitleCoversBothLinesBehindItsCells)
{
    const int width = 120;
    const int height = 30;
    button.DrawGroupFrame(request(width, height), "Alterations");
    const Size extent = dc->textExtent("Alterations");
    // The title has to end before the right edge of the frame, or the columns sampled to its right
    // would not lie on the two lines.
    ASSERT_LT(5 + extent.width, width - 2);
    // The title's cells start one pixel above the control.
    const Rect cells{5, 0, 5 + extent.width, extent.height - 1};
    int ink = 0;
    for (int y = cells.top; y < cells.bottom; ++y) {
        for (int x = cells.left; x < cells.right; ++x) {
            const Pixel p = surface.pixel(x, y);
            // Letters may have other colours, but neither line colour may show through between
            // them.
            EXPECT_TRUE(p != Shadow && p != White) << x << "," << y;
            ink += p != Grey;
        }
    }
    EXPECT_GT(ink, 10);
    // Either side of the title the two lines run on.
    for (const int x : {1, 4, cells.right, width - 3}) {
        EXPECT_EQ(surface.pixel(x, 6), Shadow) << x;
        EXPECT_EQ(surface.pixel(x, 7), White) << x;
    }
    // The bottom lines follow the height: with 30 rows the grey one lies in row 28 and the white
    // one in row 29.
    EXPECT_EQ(surface.pixel(0, height - 2), Shadow);
    EXPECT_EQ(surface.pixel(width - 1, height - 1), White);
}

TEST_F(OwnerDrawTest, LogoIsCopiedOneToOneOnGreyAndClippedByTheItem)
{
    ASSERT_TRUE(artwork.logoBitmap);
    const Bitmap& logo = *artwork.logoBitmap;
    // The inner parentheses keep the macro from splitting the braces at their comma.
    ASSERT_EQ(logo.size(), (Size{185, 33}));
    struct Case {
        int width;
        int height;
    };
    // The first item is larger than the 185x33 logo and leaves 15 grey columns and 7 grey rows;
    // the second is smaller and cuts the logo at 100x20.
    for (const Case c : {Case{200, 40}, Case{100, 20}}) {
        SCOPED_TRACE(c.width);
        button.DrawLogo(request(c.width, c.height));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const Pixel want = x < logo.width() && y < logo.height() ? logo.pixel(x, y) : Grey;
                ASSERT_EQ(surface.pixel(x, y), want) << x << "," << y;
            }
        }
    }
}

TEST_F(OwnerDrawTest, LogoWithoutItsBitmapIsPlainGrey)
{
    artwork.logoBitmap.reset();
    button.DrawLogo(request(10, 4));
    EXPECT_EQ(picture(10, 4), Picture(4, ".........."));
}
