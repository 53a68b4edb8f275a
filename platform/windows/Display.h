#pragma once

#include "platform/drawing/Geometry.h"

namespace platform {

// Facts about the screen the program runs on.
class Display {
public:
    // The whole virtual desktop, every screen, starting at (0, 0).
    static Rect desktopRect();
    // Bits per pixel the display reports: its real depth, or VANTREL_DISPLAY_BITS when set.
    static int bitsPerPixel();
    static Point cursorPos();
};

// The pointer's display count: hidden while below zero.
class Cursor {
public:
    static int show(bool visible);
    static int displayCount();
};

}
