/*
 * Builds the stock brushes, the stock pens and the system font as plain values.
 */
#include "platform/drawing/GdiObjects.h"

namespace platform {

Brush Brush::stock(StockBrush which)
{
    switch (which) {
    case StockBrush::White:
        return solid(rgb(255, 255, 255));
    case StockBrush::LightGray:
        return solid(rgb(192, 192, 192));
    case StockBrush::Gray:
        return solid(rgb(128, 128, 128));
    case StockBrush::DarkGray:
        return solid(rgb(64, 64, 64));
    case StockBrush::Black:
        return solid(rgb(0, 0, 0));
    case StockBrush::Null:
        break;
    }
    // A hollow brush still carries black; only isHollow tells it from the black brush.
    return Brush(true, rgb(0, 0, 0));
}

Pen Pen::stock(StockPen which)
{
    switch (which) {
    case StockPen::White:
        return solid(rgb(255, 255, 255));
    case StockPen::Black:
        return solid(rgb(0, 0, 0));
    case StockPen::Null:
        break;
    }
    // Differs from the black pen in isNull alone.
    return Pen(true, rgb(0, 0, 0), 0);
}

Font Font::system()
{
    Font font;
    font.face = "System";
    // Above 0, so it is a line height and overrides the default pointSize.
    font.pixelHeight = 16;
    font.bold = true;
    return font;
}

}
