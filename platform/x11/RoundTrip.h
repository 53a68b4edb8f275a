#pragma once

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform::x11 {

// Returns once the server has dealt with every request sent on `connection` before: the
// cheapest request with a reply, and its answer. What one connection made is then known to
// every other.
inline void roundTrip(xcb_connection_t* connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}
