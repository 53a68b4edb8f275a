#pragma once

#include "platform/drawing/Bitmap.h"

#include <optional>
#include <string_view>

namespace platform {

// A device bitmap from the program's bitmap resource NAME (the embedded NAME.bmp), as LoadBitmap
// gives one; no value when there is no such resource or it is no bitmap the layer can draw.
std::optional<Bitmap> loadBitmapResource(std::string_view name);

}
