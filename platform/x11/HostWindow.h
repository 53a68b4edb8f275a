#pragma once

#include "platform/drawing/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A window of another program on the X display that this program may draw inside: a screen
// saver host's window. Only its size, its depth and its existence matter here.
class HostWindow {
public:
    enum class Problem { None, NoDisplay, NoSuchWindow };
    struct Found {
        std::optional<Size> size; // in device pixels, as the X server knows it
        Problem problem = Problem::None;
        std::string message;      // one line, when there is a problem
        int depth = 0;            // bits per pixel of the window, as the X server knows it
    };

    static Found lookUp(std::uint32_t id);

    // A saver inside a host's window draws on its own X connection and shows nothing through
    // the GUI toolkit, so the toolkit runs without a display of its own: it makes no windows
    // on the host's screen, and its scaling settings never apply. The display's depth is then
    // the host window's, `hostDepth`. Call before the first window.
    static void keepToolkitOffScreen(int hostDepth);
};

}
