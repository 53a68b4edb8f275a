#pragma once

#include <xcb/xcb.h>

#include <string>

namespace platform::x11 {

// A text property of `root` (the keymap's names, say), asked on `connection`; empty where the
// window has none.
std::string rootProperty(xcb_connection_t* connection, xcb_window_t root, const char* name);

}
