#pragma once

namespace platform {

class DeviceContext;

// Device capability numbers the system asks for, by their system values.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;

// A capability of the device a context draws on. For every context of this layer that is the
// display: HORZRES and VERTRES are the primary screen's width and height in pixels, the screen
// a single-screen system would have. Unknown capabilities are 0.
int getDeviceCaps(const DeviceContext& dc, int index);

// Bits per pixel the display reports: its real depth, or VANTREL_DISPLAY_BITS when set.
int displayBitsPerPixel();
// The depth of the screen the program draws on when the toolkit has none of its own there
// (inside a host's window); 0 goes back to the toolkit's screen.
void setDrawnScreenBits(int bits);

}
