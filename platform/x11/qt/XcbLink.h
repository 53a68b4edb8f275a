#pragma once

// The X server behind the GUI toolkit, for what the toolkit does not expose. Private to
// platform/.

#include <xcb/xcb.h>

namespace platform::x11 {

// The toolkit's own connection to the X server, and facts read through it.
class XcbLink {
public:
    // The connection, when the program runs on X; null on headless platforms.
    static xcb_connection_t* connection();
    static xcb_window_t root();
    static bool isMapped(xcb_window_t window);
};

}
