#pragma once

namespace platform {

// The metric numbers the system asks for, by their system values.
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;

// The size, in pixels, of a part of a window's frame.
//
// A window's rectangle in this layer is its client area: the desktop's window manager draws
// title bars and frames outside it. So a dialog frame and a caption add nothing to the
// rectangle the program moves a window to, and their metrics are 0; a window placed with
// "client size + frame" lands exactly on its client size. Unknown metrics are 0 as well.
int getSystemMetrics(int index);

}
