/*
 * Centres a window across the screen and, down it, on a line a little above the middle, working
 * from its client size.
 */
#include "config/PlacementRule.h"

#include "platform/windows/SystemMetrics.h"
#include "platform/windows/Window.h"

#include <cmath>

namespace vantrel {

// Rounded to the nearest pixel: a height of 480 gives 209, against a middle of 240.
int PlacementRule::centreLine(int screenHeight) { return int(std::lround(screenHeight / 2.3)); }

platform::Rect PlacementRule::place(ScreenSize screen, int clientWidth, int clientHeight, int frameWidth,
    int frameHeight)
{
    const int left = screen.width / 2 - clientWidth / 2;
    const int top = centreLine(screen.height) - clientHeight / 2;
    // The frame is added at right and bottom only: on a 640 wide screen, client 400 and frame 6
    // give left 120, right 526.
    return {left, top, left + clientWidth + frameWidth, top + clientHeight + frameHeight};
}

void PlacementRule::apply(platform::Window& window, ScreenSize screen, bool hasTitleBar)
{
    const platform::Rect client = window.clientRect();
    const int frameWidth = 2 * platform::getSystemMetrics(platform::SM_CXDLGFRAME);
    int frameHeight = 2 * platform::getSystemMetrics(platform::SM_CYDLGFRAME);
    if (hasTitleBar)
        frameHeight += platform::getSystemMetrics(platform::SM_CYCAPTION);
    window.moveWindow(place(screen, client.width(), client.height(), frameWidth, frameHeight), true);
}

}
