/*
 * Asks the X server, over a connection opened for one lookup and closed on return, whether a
 * window exists and how large and deep it is. A separate function sets the process up to run the
 * toolkit without a display.
 */
#include "platform/x11/HostWindow.h"

#include "platform/drawing/DeviceCaps.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {

std::string hex(std::uint32_t id)
{
    // Fits the longest ID: 0xffffffff and its closing zero take 11 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

}

HostWindow::Found HostWindow::lookUp(std::uint32_t id)
{
    const char* display = std::getenv("DISPLAY");
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // Owned before the error check: xcb_connect never returns null, and a failed connection must
    // be disconnected too.
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> owned(connection, xcb_disconnect);
    if (xcb_connection_has_error(connection)) {
        return {std::nullopt, Problem::NoDisplay, "cannot open the X display '" + std::string(display ? display : "") + "'"};
    }
    // Window attributes exist for windows only: a pixmap's ID has a geometry too.
    const auto attributesCookie = xcb_get_window_attributes(connection, id);
    // Both requests go out before either reply is awaited, so they share one round trip.
    const auto geometryCookie = xcb_get_geometry(connection, id);
    const std::unique_ptr<xcb_get_window_attributes_reply_t, void (*)(void*)> attributes(
        xcb_get_window_attributes_reply(connection, attributesCookie, nullptr), std::free);
    const std::unique_ptr<xcb_get_geometry_reply_t, void (*)(void*)> geometry(
        xcb_get_geometry_reply(connection, geometryCookie, nullptr), std::free);
    if (!attributes || !geometry) {
        return {std::nullopt, Problem::NoSuchWindow,
            "no window " + hex(id) + " on the X display '" + std::string(display ? display : "") + "'"};
    }
    return {Size{geometry->width, geometry->height}, Problem::None, {}, geometry->depth};
}

void HostWindow::keepToolkitOffScreen(int hostDepth)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setDrawnScreenBits(hostDepth);
}

}
