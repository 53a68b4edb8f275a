#pragma once

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/DeviceContext.h"
#include "platform/drawing/GdiObjects.h"
#include "platform/drawing/Geometry.h"

namespace vantrel {

// The picture of the screen right after the first paint, kept as what it is rather than as a
// whole-screen bitmap: the background brush everywhere, except the one area painted over it
// (the notices), of which it keeps a copy. The tick restores the background under the sprite
// from it, never from the screen.
class ScreenCopy {
public:
    // Takes the picture of the window: `brush` fills `client`, and `painted` holds what was
    // drawn over it. `memoryDC` is a memory context to copy through.
    void capture(platform::DeviceContext& windowDC, platform::DeviceContext& memoryDC, const platform::Rect& client,
        const platform::Brush& brush, const platform::Rect& painted);

    // Draws `area` of the window as the picture shows `area` moved by `from`. Parts of the
    // picture off the screen come out black, as in a bitmap nothing was ever copied into.
    void restore(platform::DeviceContext& windowDC, platform::DeviceContext& memoryDC, const platform::Rect& area,
        platform::Point from = {}) const;

    bool isTaken() const { return taken_; }
    const platform::Rect& painted() const { return paintedAt_; }

private:
    bool taken_ = false;
    platform::Rect client_;
    platform::Brush brush_ = platform::Brush::stock(platform::StockBrush::Black);
    platform::Rect paintedAt_;
    mutable platform::Bitmap painted_; // selected into a context only to be copied from
};

}
