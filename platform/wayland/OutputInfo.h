#pragma once

#include "platform/drawing/Geometry.h"

namespace platform::wayland {

// Where an output lies on the saver's desktop and how fine its pixels are.
struct OutputInfo {
    Rect area;     // in device pixels
    int scale = 1; // device pixels to a logical pixel
};

}
