#pragma once

// Invert's frames as the saver keeps them: pickings of the still image.

#include "effects/FramePicking.h"
#include "platform/drawing/Bitmap.h"

namespace benchsupport {

inline platform::Picking invertPicking(const platform::Bitmap& image, int frameNumber)
{
    using namespace vantrel;
    return framePicking(EffectKind::Invert, FrameMap(frameNumber, image.width(), image.height()), StoredRows::BottomFirst);
}

// The frame `picking` describes, in its 32-bit form, black where the tables say -1.
inline platform::Bitmap pixelsOf(const platform::Bitmap& image, const platform::Picking& picking)
{
    platform::Bitmap frame(image.width(), image.height());
    for (int y = 0; y < frame.height(); ++y) {
        const std::int32_t from = picking.rows[std::size_t(y)];
        const auto& columns = picking.columnTables[picking.rowTables[std::size_t(y)]];
        for (int x = 0; x < frame.width(); ++x) {
            const std::int32_t c = columns[std::size_t(x)];
            frame.setPixel(x, y, from < 0 || c < 0 ? platform::pixelOf(0, 0, 0) : image.pixel(c, from));
        }
    }
    return frame;
}

}
