#pragma once

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/GdiObjects.h"

#include <optional>

namespace vantrel {

// The drawing objects a master saver's configuration dialog owns and its owner-drawn controls
// borrow: ShadowPen, the grey of the etched lines, and the logo bitmap.
struct ConfigArtwork {
    platform::Pen shadowPen = platform::Pen::solid(platform::rgb(128, 128, 128), 0);
    std::optional<platform::Bitmap> logoBitmap; // none when the resource cannot be drawn
};

}
