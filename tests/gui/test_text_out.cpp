/*
 * Checks text drawing by painting into small in-memory bitmaps and counting pixel colours, and
 * checks font measurement against Qt's own metrics. The drawing tests on a canvas start from grey,
 * which neither the text nor its background uses, so leftover grey shows where nothing was
 * painted. The measuring tests compare what a context or TextRenderer reports with metricsOf or
 * with Qt metrics built from the same font. The last test draws through a window's context and
 * reads back the rectangle it marked as changed.
 */
#include "platform/drawing/DeviceContext.h"
#include "platform/drawing/qt/TextRenderer.h"
#include "platform/windows/Window.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QString>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace platform;

constexpr Pixel grey = pixelOf(128, 128, 128);
constexpr Pixel white = pixelOf(255, 255, 255);
constexpr Pixel black = pixelOf(0, 0, 0);

// How often each colour occurs inside and outside a rectangle of a bitmap.
struct Census {
    std::map<Pixel, int> inside, outside;
};

// Each pixel is counted in exactly one map, so all counts add up to width times height. The right
// and bottom edges are exclusive: {30, 0, 40, 10} covers columns 30 to 39.
Census census(const Bitmap& bitmap, const Rect& rect)
{
    Census c;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            ++(rect.contains({x, y}) ? c.inside : c.outside)[bitmap.pixel(x, y)];
    return c;
}

// The bitmap is declared before the context that receives its address, so it is built first and
// destroyed last.
struct Canvas {
    Canvas(int width, int height) : bitmap(width, height, grey), dc(DeviceContext::memory()) { dc.selectBitmap(&bitmap); }
    Bitmap bitmap;
    DeviceContext dc;
};

TEST(TextOut, DrawsBlackGlyphsOnAnOpaqueWhiteCellAtThePoint)
{
    Canvas canvas(400, 40);
    const std::string text = " Can not find: ";
    const Size extent = canvas.dc.textExtent(text);
    canvas.dc.textOut(10, 5, text);

    const Rect cell{10, 5, 10 + extent.width, 5 + extent.height};
    const Census c = census(canvas.bitmap, cell);
    // Comparing whole maps makes one stray pixel fail as an extra key. For an extent of 100 x 16,
    // 16000 - 1600 = 14400 grey pixels must remain.
    EXPECT_EQ(c.outside, (std::map<Pixel, int>{{grey, 400 * 40 - extent.width * extent.height}}))
        << "nothing drawn outside the cell";
    // Fatal, because at() below throws when a colour is missing.
    ASSERT_EQ(c.inside.size(), 2u) << "white and black only: glyphs are not antialiased";
    EXPECT_GT(c.inside.at(black), 50);
    EXPECT_GT(c.inside.at(white), c.inside.at(black));

    // The leading blank is background; the "C" after it reaches the cell's top half.
    const int blank = canvas.dc.textExtent(" ").width;
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.left + blank; ++x)
            ASSERT_EQ(canvas.bitmap.pixel(x, y), white) << x << "," << y;
    bool inkNearTheTop = false;
    // For a 16-pixel line this scans rows 5 to 12, which catches glyphs placed too low in their
    // cell.
    for (int y = cell.top; y < cell.top + extent.height / 2; ++y)
        for (int x = cell.left + blank; x < cell.left + 2 * blank + 10; ++x)
            inkNearTheTop |= canvas.bitmap.pixel(x, y) == black;
    EXPECT_TRUE(inkNearTheTop);
}

TEST(TextOut, UsesTheContextsColoursAndStaysInsideTheSurface)
{
    Canvas canvas(40, 10);
    canvas.dc.setTextColor(rgb(255, 0, 0));
    EXPECT_EQ(canvas.dc.setBkColor(rgb(192, 192, 192)), rgb(255, 255, 255)) << "white by default";
    canvas.dc.textOut(30, -5, "Wide text that runs off the right edge");
    const Census c = census(canvas.bitmap, {30, 0, 40, 10});
    EXPECT_EQ(c.outside, (std::map<Pixel, int>{{grey, 30 * 10}}));
    // Two colours leave no room for grey, so the cell must reach the last row: starting at -5, a
    // 15-pixel line ends exactly at 10.
    EXPECT_EQ(c.inside.size(), 2u);
    EXPECT_TRUE(c.inside.contains(pixelOf(192, 192, 192)));
    EXPECT_TRUE(c.inside.contains(pixelOf(255, 0, 0)));
}

TEST(TextOut, TextIsInWindows1252Codes)
{
    const Font font = Font::system();
    const QFontMetrics qt(TextRenderer::qtFont(font));
    // 0x80 is the euro sign and 0xE9 an e with an acute accent, not their Latin-1 controls.
    EXPECT_EQ(TextRenderer::extent(font, "\x80").width, qt.horizontalAdvance(QString::fromUtf8("\u20AC")));
    // A hex escape swallows any hex digits after it, so \xE9 has to stay last in its literal.
    EXPECT_EQ(TextRenderer::extent(font, "caf\xE9").width, qt.horizontalAdvance(QString::fromUtf8("caf\u00E9")));

    Canvas canvas(30, 20);
    canvas.dc.textOut(0, 0, "\x80");
    // The index operator yields 0 for an absent colour, so missing ink fails the check instead of
    // throwing.
    EXPECT_GT(census(canvas.bitmap, {0, 0, 30, 20}).inside[black], 10) << "the euro sign has ink";
}

TEST(TextOut, ExtentFitsTheFontsLineHeight)
{
    const FontMetrics system = metricsOf(Font::system());
    EXPECT_GE(system.height, 15);
    EXPECT_LE(system.height, 16);
    Canvas canvas(10, 10);
    EXPECT_EQ(canvas.dc.textExtent("Hg").height, system.height);
    EXPECT_EQ(canvas.dc.textExtent("").width, 0);
    EXPECT_GT(canvas.dc.textExtent("WWW").width, canvas.dc.textExtent("iii").width) << "proportional";

    canvas.dc.selectFont(Font{"MS Sans Serif", 8, 0, false});
    const FontMetrics dialog = metricsOf(Font{"MS Sans Serif", 8, 0, false});
    EXPECT_EQ(canvas.dc.textExtent("x").height, dialog.height);
    EXPECT_LT(dialog.height, system.height);
}

TEST(TextOut, FacesMapToInstalledFonts)
{
    struct Case {
        Font font;
        const char* family;
        bool bold;
    };
    const Case cases[] = {
        {Font::system(), "Liberation Sans", true},
        {Font{"MS Sans Serif", 8, 0, false}, "Liberation Sans", false},
        {Font{"Arial", 10, 0, false}, "Liberation Sans", false},
        {Font{"arial", 10, 0, true}, "Liberation Sans", true},
        {Font{"Times New Roman", 10, 0, false}, "Liberation Serif", false},
        {Font{"No Such Face", 10, 0, false}, "Liberation Sans", false},
    };
    for (const Case& c : cases) {
        // QFontInfo reports the font Qt really resolved, not the one requested, so this needs the
        // Liberation fonts installed.
        const QFontInfo info(TextRenderer::qtFont(c.font));
        EXPECT_EQ(info.family().toStdString(), c.family) << c.font.face;
        EXPECT_EQ(info.bold(), c.bold) << c.font.face;
    }

    // Points at the screen's 96 dots an inch; a positive pixel height is a whole line.
    EXPECT_EQ(QFontInfo(TextRenderer::qtFont(Font{"Arial", 9, 0, false})).pixelSize(), 12);
    // Rounding may leave the line a little short of the 20 pixels asked for, but it must not
    // exceed them.
    EXPECT_LE(metricsOf(Font{"Arial", 0, 20, false}).height, 20);
    EXPECT_GE(metricsOf(Font{"Arial", 0, 20, false}).height, 18);
}

TEST(TextOut, AverageWidthIsTheWindowsDialogBaseUnit)
{
    for (const Font& font : {Font::system(), Font{"MS Sans Serif", 8, 0, false}}) {
        const QFontMetrics qt(TextRenderer::qtFont(font));
        const int alphabet = qt.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        const FontMetrics m = metricsOf(font);
        // The mean width of the 52 letters, rounded to nearest: 390 / 26 = 15, and (15 + 1) / 2 =
        // 8 for a true mean of 7.5.
        EXPECT_EQ(m.averageCharWidth, (alphabet / 26 + 1) / 2) << font.face;
        EXPECT_EQ(m.height, qt.height()) << font.face;
        EXPECT_GE(m.averageCharWidth, 5) << font.face;
        EXPECT_LE(m.averageCharWidth, 9) << font.face;
    }
}

TEST(TextOut, AWindowContextMarksTheCellDirty)
{
    Window window(nullptr, "text");
    window.moveWindow({0, 0, 300, 40}, false);
    // Discards whatever is already marked, so the later call returns only what the text changed.
    window.takeDirty();
    DeviceContext dc(window);
    const Size extent = dc.textExtent(" Notice");
    dc.textOut(0, 10, " Notice");
    EXPECT_EQ(window.takeDirty(), (Rect{0, 10, extent.width, 10 + extent.height}));
    EXPECT_EQ(window.surface().pixel(0, 10), white);
}

}
