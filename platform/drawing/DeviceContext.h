#pragma once

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Color.h"
#include "platform/drawing/GdiObjects.h"
#include "platform/drawing/Geometry.h"
#include "platform/drawing/Palette.h"

#include <functional>
#include <string_view>

namespace platform {

enum class RasterOp { SrcCopy };

// What a display context draws on: a bitmap that its owner presents, and the call that tells
// the owner which part of it changed.
struct DrawingSurface {
    Bitmap& bitmap;
    std::function<void(const Rect&)> changed;
};

// A device context: the drawing state (bitmap, brush, pen, palette, font, colours) and the
// GDI operations, by the Windows pixel rules, in software on a 32-bit surface.
class DeviceContext {
public:
    // A display context: draws into the surface's bitmap and reports each changed area. A
    // window is such a surface, so `DeviceContext dc(window)` draws into the window.
    explicit DeviceContext(DrawingSurface surface);
    // A memory context compatible with `other`; it draws nowhere until a bitmap is selected.
    static DeviceContext compatibleWith(const DeviceContext& other);
    // A memory context compatible with the screen, for code that has no window at hand.
    static DeviceContext memory();

    DeviceContext(DeviceContext&&) noexcept = default;
    DeviceContext& operator=(DeviceContext&&) noexcept = default;

    // Selections return what they replace, so callers can put it back. Only a memory context
    // takes a bitmap; a window context keeps drawing into its window and returns null.
    Bitmap* selectBitmap(Bitmap* bitmap);
    Bitmap* selectedBitmap() const { return bitmap_; }
    Brush selectBrush(const Brush& brush);
    Pen selectPen(const Pen& pen);
    Font selectFont(const Font& font);
    const Palette* selectPalette(const Palette* palette, bool forceBackground);
    const Palette* selectedPalette() const { return palette_; }
    // Maps the selected palette into the system palette; the number of entries mapped.
    unsigned realizePalette();

    ColorRef setBkColor(ColorRef color);
    ColorRef setTextColor(ColorRef color);
    ColorRef bkColor() const { return bkColor_; }

    // The surface size (the display surface, or the selected bitmap).
    Size size() const;
    int bitsPerPixel() const;

    void fillRect(const Rect& rect, const Brush& brush);
    // Outline with the pen, inside with the brush; right and bottom exclusive. With the null
    // pen the brush fills one pixel less to the right and bottom, as Windows does.
    void rectangle(int left, int top, int right, int bottom);
    void moveTo(int x, int y);
    // Draws from the current position to (x, y), leaving out the last pixel.
    void lineTo(int x, int y);
    bool bitBlt(int x, int y, int width, int height, const DeviceContext& source, int sx, int sy,
        RasterOp op = RasterOp::SrcCopy);
    // A bitmap that will be blitted whole from time and again: made ready now for the fastest
    // copies the target knows (see Bitmap::prepareCopiesOf).
    void prepareCopiesOf(const Bitmap& bitmap);
    // Text in Windows-1252 codes, top-left at (x, y), on an opaque background of bkColor;
    // the area it covered.
    Rect textOut(int x, int y, std::string_view text);
    Size textExtent(std::string_view text) const;

    // A colour value as this context draws it (palette-relative values through the palette).
    Pixel resolve(ColorRef color) const;

private:
    DeviceContext() = default;
    Bitmap* target() const;
    void touched(const Rect& rect);

    Bitmap* surface_ = nullptr; // a display context's; never changes
    std::function<void(const Rect&)> changed_;
    Bitmap* bitmap_ = nullptr;  // a memory context's selection
    Brush brush_ = Brush::stock(StockBrush::White);
    Pen pen_ = Pen::stock(StockPen::Black);
    Font font_ = Font::system();
    const Palette* palette_ = nullptr;
    ColorRef bkColor_ = rgb(255, 255, 255);
    ColorRef textColor_ = rgb(0, 0, 0);
    Point position_;
};

}
