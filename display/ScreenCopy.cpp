/*
 * Remembers the first painted screen as a brush, a client rectangle and a bitmap of the one area
 * drawn over it, then rebuilds parts of it on request. restore works from what capture stored, so
 * capture comes first; both borrow the memory context and deselect painted_ when done.
 */
#include "display/ScreenCopy.h"

namespace vantrel {

using platform::Point;
using platform::Rect;

void ScreenCopy::capture(platform::DeviceContext& windowDC, platform::DeviceContext& memoryDC, const Rect& client,
    const platform::Brush& brush, const Rect& painted)
{
    taken_ = true;
    client_ = client;
    brush_ = brush;
    paintedAt_ = painted.intersected(client);
    // With nothing painted over the brush, a bitmap from an earlier capture is dropped and restore
    // stops after its fills.
    if (paintedAt_.isEmpty()) {
        paintedAt_ = {};
        painted_ = platform::Bitmap();
        return;
    }
    painted_ = platform::Bitmap(paintedAt_.width(), paintedAt_.height());
    memoryDC.selectBitmap(&painted_);
    memoryDC.bitBlt(0, 0, paintedAt_.width(), paintedAt_.height(), windowDC, paintedAt_.left, paintedAt_.top);
    memoryDC.selectBitmap(nullptr);
}

void ScreenCopy::restore(platform::DeviceContext& windowDC, platform::DeviceContext& memoryDC, const Rect& area,
    Point from) const
{
    if (area.isEmpty())
        return;
    // The part of `area` whose picture lies on the screen.
    const Rect onScreen = area.intersected(client_.translated(-from.x, -from.y));
    if (onScreen != area)
        windowDC.fillRect(area, platform::Brush::stock(platform::StockBrush::Black));
    windowDC.fillRect(onScreen, brush_);
    const Rect over = onScreen.intersected(paintedAt_.translated(-from.x, -from.y));
    if (over.isEmpty())
        return;
    memoryDC.selectBitmap(&painted_);
    // Adding from turns window into picture coordinates; subtracting paintedAt_'s corner turns
    // those into bitmap ones. With over.left 0, from.x 100 and paintedAt_.left 90, copying starts
    // at column 10.
    windowDC.bitBlt(over.left, over.top, over.width(), over.height(), memoryDC, over.left + from.x - paintedAt_.left,
        over.top + from.y - paintedAt_.top);
    memoryDC.selectBitmap(nullptr);
}

}
