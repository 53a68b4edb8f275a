#pragma once

#include "config/ScreenSize.h"
#include "platform/drawing/Geometry.h"

namespace platform {
class Window;
}

namespace vantrel {

// Where a box of the maker goes: centred across the screen, and with its centre a little above
// the middle, at the screen height divided by 2.3.
struct PlacementRule {
    // The height the box's centre sits at: screenHeight / 2.3 to the nearest integer.
    static int centreLine(int screenHeight);

    // The window rectangle for a client area of clientWidth x clientHeight with a frame that
    // adds frameWidth and frameHeight.
    static platform::Rect place(ScreenSize screen, int clientWidth, int clientHeight, int frameWidth, int frameHeight);

    // Moves `window` there and repaints it: twice the dialog frame around its client area, and
    // the caption's height when it has a title bar.
    static void apply(platform::Window& window, ScreenSize screen, bool hasTitleBar);
};

}
