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

    // A box over the saver screen is up (or gone again): the pointer shows over it meanwhile.
    static void setBoxUp(bool up);
    // Whether the pointer is hidden over every window now.
    static bool isBlanked();
    // The GUI toolkit started or went: a pointer hidden before it existed is hidden now.
    static void guiStarted();
    static void guiStopped();
};

}
