#pragma once

// The X server behind the GUI toolkit, for what the toolkit does not expose. Private to
// platform/.

#include <xcb/xcb.h>

#include <string>

namespace platform::x11 {

// The toolkit's own connection to the X server, and facts read through it.
class XcbLink {
public:
    // The connection, when the program runs on X; null on headless platforms.
    static xcb_connection_t* connection();
    static xcb_window_t root();
    static bool isMapped(xcb_window_t window);

    enum class Grab { Taken, HeldElsewhere, NotYet };
    // Grabs the keyboard for `window`, or keeps it there when this program holds it already.
    // HeldElsewhere: another client holds it (or froze it); NotYet: the window cannot take it
    // now (not viewable yet), or there is no server.
    static Grab grabKeyboard(xcb_window_t window);
    // The bytes of a property of the root window; empty when it has none.
    static std::string rootProperty(const char* name);
};

}
