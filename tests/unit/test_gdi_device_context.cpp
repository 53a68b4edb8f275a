/*
 * Checks drawing through a device context by comparing whole pictures, pixel by pixel, with
 * expected ones. Most tests select a small white bitmap into a memory context, draw, and turn the
 * bitmap into rows of letters through the legend; the copy tests also compare against colours
 * worked out from coordinates. The last test draws on a window instead and reads back the area
 * marked dirty after each call. Rectangles are half-open throughout: left and top belong to them,
 * right and bottom do not.
 */
#include "platform/drawing/DeviceContext.h"
#include "platform/windows/Window.h"
#include "test_gdi_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace platform;
using Picture = std::vector<std::string>;

constexpr Pixel white = pixelOf(255, 255, 255);
constexpr Pixel black = pixelOf(0, 0, 0);
constexpr Pixel grey = pixelOf(192, 192, 192);
constexpr Pixel red = pixelOf(255, 0, 0);
constexpr Pixel green = pixelOf(0, 255, 0);
constexpr Pixel blue = pixelOf(0, 0, 255);

// Expected pictures can be written only in these six colours, so a test that draws another one
// needs a letter added here or has to compare pixels directly.
const std::map<Pixel, char> legend = {
    {white, '.'}, {black, '#'}, {grey, 'o'}, {red, 'r'}, {green, 'g'}, {blue, 'b'}};

// A memory context drawing on a white bitmap.
struct Canvas {
    explicit Canvas(int width, int height) : bitmap(width, height, white), dc(DeviceContext::memory())
    {
        dc.selectBitmap(&bitmap);
    }
    Picture picture() const { return gditest::picture(bitmap, legend); }

    // Declared before the context, so that it is destroyed after the context that has it selected.
    Bitmap bitmap;
    DeviceContext dc;
};

TEST(DeviceContext, FillRectCoversLeftAndTopButNotRightAndBottom)
{
    struct Case {
        const char* name;
        Rect rect;
        Picture expected;
    };
    // {1, 1, 3, 3} covers columns 1 and 2 and rows 1 and 2, four pixels in all. A right edge
    // before the left one means an empty area here; the sides are not swapped, as they are for
    // rectangle().
    const Case cases[] = {
        {"inside", {1, 1, 3, 3}, {"....", ".oo.", ".oo.", "...."}},
        {"one pixel", {2, 0, 3, 1}, {"..o.", "....", "....", "...."}},
        {"over every edge", {-5, -5, 50, 50}, {"oooo", "oooo", "oooo", "oooo"}},
        {"off the right and bottom", {3, 3, 9, 9}, {"....", "....", "....", "...o"}},
        {"empty", {2, 2, 2, 4}, {"....", "....", "....", "...."}},
        {"right before left", {3, 1, 1, 3}, {"....", "....", "....", "...."}},
        {"far outside", {INT_MIN, INT_MIN, -1, -1}, {"....", "....", "....", "...."}},
    };
    for (const Case& c : cases) {
        Canvas canvas(4, 4);
        canvas.dc.fillRect(c.rect, Brush::stock(StockBrush::LightGray));
        EXPECT_EQ(canvas.picture(), c.expected) << c.name;
    }
}

TEST(DeviceContext, StockObjectsHaveTheirWindowsColours)
{
    EXPECT_EQ(Brush::stock(StockBrush::LightGray).color(), rgb(192, 192, 192));
    EXPECT_EQ(Brush::stock(StockBrush::Gray).color(), rgb(128, 128, 128));
    EXPECT_EQ(Brush::stock(StockBrush::DarkGray).color(), rgb(64, 64, 64));
    EXPECT_EQ(Brush::stock(StockBrush::White).color(), rgb(255, 255, 255));
    EXPECT_EQ(Brush::stock(StockBrush::Black).color(), rgb(0, 0, 0));
    // The null brush and pen are recognised by a flag, not by a colour, so a caller has to ask for
    // it before using the colour.
    EXPECT_TRUE(Brush::stock(StockBrush::Null).isHollow());
    EXPECT_EQ(Pen::stock(StockPen::White).color(), rgb(255, 255, 255));
    EXPECT_EQ(Pen::stock(StockPen::Black).color(), rgb(0, 0, 0));
    EXPECT_TRUE(Pen::stock(StockPen::Null).isNull());

    Canvas canvas(2, 1);
    canvas.dc.fillRect({0, 0, 2, 1}, Brush::stock(StockBrush::Null));
    EXPECT_EQ(canvas.picture(), (Picture{".."})) << "a hollow brush paints nothing";
}

TEST(DeviceContext, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    struct Case {
        const char* name;
        Pen pen;
        Brush brush;
        Rect r;
        Picture expected;
    };
    const Pen blackPen = Pen::stock(StockPen::Black);
    const Brush greyBrush = Brush::stock(StockBrush::LightGray);
    // The outline runs just inside the half-open rectangle: {1, 1, 5, 5} has its border on columns
    // and rows 1 and 4. Without a pen the fill covers only 1 to 3. Swapped corners are put in
    // order first, so {4, 3, 1, 0} draws the same as {1, 0, 4, 3}. The three-pixel pen reaches one
    // pixel to either side of the border, to 0 and 5 outside and to 2 and 3 inside, which leaves
    // no room for the brush.
    const Case cases[] = {
        {"pen and brush", blackPen, greyBrush, {1, 1, 5, 5}, {"......", ".####.", ".#oo#.", ".#oo#.", ".####.", "......"}},
        {"hollow brush keeps the inside", blackPen, Brush::stock(StockBrush::Null), {0, 0, 4, 3},
            {"####..", "#..#..", "####..", "......", "......", "......"}},
        {"null pen: the brush alone, one pixel smaller", Pen::stock(StockPen::Null), greyBrush, {1, 1, 5, 5},
            {"......", ".ooo..", ".ooo..", ".ooo..", "......", "......"}},
        {"one pixel wide is a line", Pen::solid(rgb(255, 0, 0)), greyBrush, {0, 0, 1, 4},
            {"r.....", "r.....", "r.....", "r.....", "......", "......"}},
        {"two wide has no inside", blackPen, greyBrush, {2, 2, 4, 5},
            {"......", "......", "..##..", "..##..", "..##..", "......"}},
        {"coordinates swapped", blackPen, greyBrush, {4, 3, 1, 0},
            {".###..", ".#o#..", ".###..", "......", "......", "......"}},
        {"clipped at the edges", blackPen, greyBrush, {-1, 3, 8, 9},
            {"......", "......", "......", "######", "oooooo", "oooooo"}},
        {"a three-pixel pen centred on the outline", Pen::solid(rgb(0, 0, 255), 3), greyBrush, {1, 1, 5, 5},
            {"bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb"}},
    };
    for (const Case& c : cases) {
        Canvas canvas(6, 6);
        canvas.dc.selectPen(c.pen);
        canvas.dc.selectBrush(c.brush);
        canvas.dc.rectangle(c.r.left, c.r.top, c.r.right, c.r.bottom);
        EXPECT_EQ(canvas.picture(), c.expected) << c.name;
    }
}

TEST(DeviceContext, LineToLeavesOutTheLastPixelAndMovesThePosition)
{
    struct Case {
        const char* name;
        Point from, to;
        Picture expected;
    };
    // The start pixel is drawn and the end pixel is not, so a line and its reverse differ: from 1
    // to 4 covers columns 1 to 3, from 4 to 1 covers 4 to 2. From (0,0) to (4,2) the exact height
    // at column 1 is 0.5, a tie that stays on row 0; at column 3 it is 1.5 and stays on row 1. To
    // (5,2) the heights are 0.4, 0.8, 1.2 and 1.6, which round to rows 0, 1, 1 and 2.
    const Case cases[] = {
        {"right", {1, 1}, {4, 1}, {".....", ".###.", ".....", ".....", "....."}},
        {"left", {4, 1}, {1, 1}, {".....", "..###", ".....", ".....", "....."}},
        {"down", {2, 0}, {2, 3}, {"..#..", "..#..", "..#..", ".....", "....."}},
        {"up", {2, 4}, {2, 1}, {".....", ".....", "..#..", "..#..", "..#.."}},
        {"down right", {0, 0}, {4, 4}, {"#....", ".#...", "..#..", "...#.", "....."}},
        {"up left", {4, 4}, {0, 0}, {".....", ".#...", "..#..", "...#.", "....#"}},
        {"up right", {0, 4}, {4, 0}, {".....", "...#.", "..#..", ".#...", "#...."}},
        {"down left", {4, 0}, {0, 4}, {"....#", "...#.", "..#..", ".#...", "....."}},
        {"shallow, a tie rounds back", {0, 0}, {4, 2}, {"##...", "..##.", ".....", ".....", "....."}},
        {"shallow, no tie", {0, 0}, {5, 2}, {"##...", "..##.", "....#", ".....", "....."}},
        {"steep, a tie rounds back", {0, 0}, {1, 4}, {"#....", "#....", "#....", ".#...", "....."}},
        {"to itself draws nothing", {2, 2}, {2, 2}, {".....", ".....", ".....", ".....", "....."}},
        {"far off both ends", {-1000000000, 2}, {1000000000, 2}, {".....", ".....", "#####", ".....", "....."}},
        {"far off, steep", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {"#....", ".#...", "..#..", "...#.", "....#"}},
    };
    for (const Case& c : cases) {
        // The last case spans 4,294,967,295 in each direction, more than an int holds, and still
        // has to hit the exact diagonal of this small canvas.
        Canvas canvas(5, 5);
        canvas.dc.moveTo(c.from.x, c.from.y);
        canvas.dc.lineTo(c.to.x, c.to.y);
        EXPECT_EQ(canvas.picture(), c.expected) << c.name;
    }
}

TEST(DeviceContext, ConnectedLinesDrawEveryJoinOnce)
{
    // The check mark of the effect boxes: a polyline whose joins each get drawn by the next line.
    Canvas canvas(12, 12);
    // The last line stops short of its end (3,8), but that pixel is already set by the upright
    // stroke from (3,9) to (3,5).
    const Point points[] = {{2, 6}, {2, 9}, {3, 9}, {3, 5}, {3, 9}, {9, 3}, {9, 2}, {3, 8}};
    canvas.dc.moveTo(points[0].x, points[0].y);
    // Each lineTo starts where the one before ended, so only the first point needs a moveTo.
    for (const Point& p : std::span(points).subspan(1))
        canvas.dc.lineTo(p.x, p.y);
    EXPECT_EQ(canvas.picture(), (Picture{
                                    "............",
                                    "............",
                                    ".........#..",
                                    "........##..",
                                    ".......##...",
                                    "...#..##....",
                                    "..##.##.....",
                                    "..####......",
                                    "..###.......",
                                    "..##........",
                                    "............",
                                    "............",
                                }));

    // Null pen: nothing drawn, the position still moves.
    canvas.dc.selectPen(Pen::stock(StockPen::Null));
    canvas.dc.moveTo(0, 0);
    canvas.dc.lineTo(0, 11);
    canvas.dc.selectPen(Pen::stock(StockPen::Black));
    // Starts at (0,11), where the undrawn line left the position, and covers columns 0 and 1. Had
    // the null pen not moved it, the line would start at (0,0) and mark the top row.
    canvas.dc.lineTo(2, 11);
    EXPECT_EQ(canvas.picture()[0], "............");
    EXPECT_EQ(canvas.picture()[11], "##..........");
}

TEST(DeviceContext, BitBltCopiesOnlyWhatLiesInsideBothBitmaps)
{
    // Source 4 x 3, every pixel its own colour; destination 5 x 4 of white.
    Bitmap source(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixel(x, y, pixelOf(std::uint8_t(10 + x), std::uint8_t(20 + y), 0));
    // Gives the colour that the source holds at a position, worked out from the coordinates alone:
    // (2,1) is 12, 21, 0. As no two pixels match, a copy shifted by even one pixel shows up.
    auto at = [](int x, int y) { return pixelOf(std::uint8_t(10 + x), std::uint8_t(20 + y), 0); };

    struct Case {
        const char* name;
        int x, y, w, h, sx, sy;
        Rect copied; // in the destination, where source pixel (sx + i, sy + j) lands at (x + i, y + j)
    };
    // Clipping on one side must move the other side along with it. In the second case source
    // column -1 would land on destination column 1 and is dropped, so columns 0 and 1 land on 2
    // and 3. In the last case source column 3 lands on column 0, but row 0 would need source row
    // 3, which does not exist, so the area is empty.
    const Case cases[] = {
        {"all inside", 1, 1, 2, 2, 1, 0, {1, 1, 3, 3}},
        {"source past its left", 1, 0, 3, 2, -1, 0, {2, 0, 4, 2}},
        {"source past its top", 0, 1, 2, 3, 0, -2, {0, 3, 2, 4}},
        {"source past its right", 0, 0, 4, 1, 2, 0, {0, 0, 2, 1}},
        {"source past its bottom", 0, 0, 1, 5, 3, 1, {0, 0, 1, 2}},
        {"destination past its left", -2, 0, 4, 1, 0, 0, {0, 0, 2, 1}},
        {"destination past its top", 0, -1, 1, 3, 0, 0, {0, 0, 1, 2}},
        {"destination past its right", 3, 0, 4, 1, 0, 0, {3, 0, 5, 1}},
        {"destination past its bottom", 0, 2, 2, 3, 0, 0, {0, 2, 2, 4}},
        {"wholly outside", 6, 0, 2, 2, 0, 0, {}},
        {"negative extent", 0, 0, -2, 2, 0, 0, {}},
        {"extent far past everything", -3, -3, INT_MAX, INT_MAX, 0, 0, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        Bitmap target(5, 4, white);
        DeviceContext from = DeviceContext::memory();
        from.selectBitmap(&source);
        DeviceContext to = DeviceContext::memory();
        to.selectBitmap(&target);
        // A copy that is clipped away completely still counts as a success.
        EXPECT_TRUE(to.bitBlt(c.x, c.y, c.w, c.h, from, c.sx, c.sy)) << c.name;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                // Subtracting the destination origin and adding the source origin leads back to
                // the source pixel: in the first case (1,1) comes from (1,0). Outside the copied
                // area the target must still be white, even where the requested rectangle covered
                // it.
                const Pixel expected = c.copied.contains({x, y}) ? at(x - c.x + c.sx, y - c.y + c.sy) : white;
                EXPECT_EQ(target.pixel(x, y), expected) << c.name << " at " << x << "," << y;
            }
    }
}

TEST(DeviceContext, BitBltWithinOneBitmapCopiesAsIfThroughABuffer)
{
    Canvas canvas(4, 4);
    canvas.dc.fillRect({0, 0, 1, 1}, Brush::solid(rgb(255, 0, 0)));
    canvas.dc.fillRect({1, 1, 2, 2}, Brush::solid(rgb(0, 255, 0)));
    canvas.dc.fillRect({0, 1, 1, 2}, Brush::solid(rgb(0, 0, 255)));
    // The areas overlap, and the green pixel at (1,1) is both read and overwritten. Copying from
    // the top left in place would put red there first and then carry red, not green, to (2,2).
    canvas.dc.bitBlt(1, 1, 3, 3, canvas.dc, 0, 0);
    EXPECT_EQ(canvas.picture(), (Picture{"r...", "br..", ".bg.", "...."}));
    // The move back needs the opposite order: starting from the bottom right would overwrite the
    // green at (2,2) with white before it was read. Together the two copies rule out any one fixed
    // direction.
    canvas.dc.bitBlt(0, 0, 3, 3, canvas.dc, 1, 1);
    EXPECT_EQ(canvas.picture(), (Picture{"r...", "bg..", "....", "...."}));
}

TEST(DeviceContext, AContextWithoutABitmapDrawsNowhere)
{
    DeviceContext dc = DeviceContext::memory();
    // A compatible context also starts without a bitmap, so neither side of the copy below has
    // pixels.
    DeviceContext other = DeviceContext::compatibleWith(dc);
    EXPECT_EQ(dc.size(), (Size{0, 0}));
    dc.fillRect({0, 0, 5, 5}, Brush::stock(StockBrush::Black));
    dc.rectangle(0, 0, 5, 5);
    dc.moveTo(0, 0);
    dc.lineTo(5, 5);
    // False tells a missing bitmap apart from a copy that was merely clipped to nothing, which
    // returns true.
    EXPECT_FALSE(dc.bitBlt(0, 0, 5, 5, other, 0, 0));

    Bitmap bitmap(3, 2);
    // Null here means that no bitmap was selected before, not that the selection failed; the new
    // size confirms it took effect.
    EXPECT_EQ(dc.selectBitmap(&bitmap), nullptr);
    EXPECT_EQ(dc.size(), (Size{3, 2}));
    Bitmap second(1, 1);
    EXPECT_EQ(dc.selectBitmap(&second), &bitmap) << "selecting returns what it replaces";
}

TEST(DeviceContext, PaletteRelativeColoursResolveThroughTheSelectedPalette)
{
    const Palette palette({{10, 20, 30, 4}, {192, 192, 192, 4}});
    Canvas canvas(3, 1);
    // The same index gives dark red here and grey once the palette is selected, so an index has no
    // fixed colour of its own and depends on the context that resolves it.
    EXPECT_EQ(canvas.dc.resolve(paletteIndex(1)), pixelOf(128, 0, 0)) << "the default palette before any is selected";
    EXPECT_EQ(canvas.dc.resolve(paletteIndex(19)), white);

    EXPECT_EQ(canvas.dc.selectPalette(&palette, false), nullptr);
    // The count returned matches the two entries of the palette.
    EXPECT_EQ(canvas.dc.realizePalette(), 2u);
    canvas.dc.fillRect({0, 0, 1, 1}, Brush::solid(paletteIndex(1)));
    canvas.dc.fillRect({1, 0, 2, 1}, Brush::solid(paletteIndex(0)));
    canvas.dc.fillRect({2, 0, 3, 1}, Brush::solid(paletteIndex(7)));
    EXPECT_EQ(canvas.bitmap.pixel(0, 0), grey);
    EXPECT_EQ(canvas.bitmap.pixel(1, 0), pixelOf(10, 20, 30));
    EXPECT_EQ(canvas.bitmap.pixel(2, 0), black) << "an index past the palette";

    // The nearest entry of a colour, as the saver's background brush is made.
    const auto index = palette.nearestIndex(rgb(190, 190, 200));
    // Entry 1 differs from the requested colour by 2, 2 and 8, entry 0 by 180, 170 and 170, so the
    // search gives index 1.
    EXPECT_EQ(canvas.dc.resolve(paletteIndex(index)), grey);
    EXPECT_EQ(canvas.dc.resolve(rgb(1, 2, 3)), pixelOf(1, 2, 3)) << "a plain colour is itself";
    // Passing null takes the palette out again and returns the one that was selected.
    EXPECT_EQ(canvas.dc.selectPalette(nullptr, false), &palette);
}

TEST(DeviceContext, AWindowContextDrawsIntoTheSurfaceAndMarksWhatItTouched)
{
    Window window(nullptr, "surface");
    window.moveWindow({0, 0, 8, 6}, false);
    // Throws away whatever moving the window marked, so that the checks below see only what the
    // drawing calls touch.
    window.takeDirty();
    DeviceContext dc(window);
    EXPECT_EQ(dc.size(), (Size{8, 6}));

    dc.fillRect({-2, 1, 3, 2}, Brush::stock(StockBrush::White));
    EXPECT_EQ(window.surface().pixel(0, 1), white);
    // The marked area is clipped to the window, so the left edge is 0 and not -2. Taking it also
    // clears it; otherwise each later check would get the union with the earlier areas.
    EXPECT_EQ(window.takeDirty(), (Rect{0, 1, 3, 2}));

    dc.moveTo(5, 5);
    dc.lineTo(5, 2);
    EXPECT_EQ(window.surface().pixel(5, 3), black);
    // The line goes up from row 5 and leaves out row 2, so rows 3 to 5 are marked, with 6 as the
    // open bottom edge.
    EXPECT_EQ(window.takeDirty(), (Rect{5, 3, 6, 6}));

    dc.rectangle(6, 0, 9, 2);
    // The window is 8 wide, so the right edge 9 is cut to 8.
    EXPECT_EQ(window.takeDirty(), (Rect{6, 0, 8, 2}));

    Bitmap sprite(2, 2, pixelOf(1, 1, 1));
    DeviceContext memory = DeviceContext::compatibleWith(dc);
    memory.selectBitmap(&sprite);
    dc.bitBlt(7, 5, 2, 2, memory, 0, 0);
    EXPECT_EQ(window.surface().pixel(7, 5), pixelOf(1, 1, 1));
    // Only the top left pixel of the sprite falls inside the 8 x 6 window, and only that one is
    // marked.
    EXPECT_EQ(window.takeDirty(), (Rect{7, 5, 8, 6}));

    Bitmap other(1, 1);
    // On a memory context null can also mean that nothing was selected before, so the unchanged
    // size is what shows the refusal.
    EXPECT_EQ(dc.selectBitmap(&other), nullptr) << "a window context keeps its window";
    EXPECT_EQ(dc.size(), (Size{8, 6}));
}

}
