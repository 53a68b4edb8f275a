/*
 * Answers questions about the X server over the connection the Qt application already holds. The
 * queries start at connection(), so where Qt runs on another platform they fall back to a null
 * pointer, XCB_WINDOW_NONE, false, NotYet or an empty string instead of failing. Requests block
 * until the server replies.
 */
#include "platform/x11/qt/XcbLink.h"

#include "platform/x11/RootProperty.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform::x11 {

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply)
{
    // xcb allocates replies with malloc, so they must go back through free, never delete.
    return ReplyPtr<Reply>(reply, &std::free);
}

}

xcb_connection_t* XcbLink::connection()
{
    auto* app = qGuiApp;
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t XcbLink::root()
{
    xcb_connection_t* c = connection();
    if (!c)
        return xcb_window_t(XCB_WINDOW_NONE);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

bool XcbLink::isMapped(xcb_window_t window)
{
    xcb_connection_t* c = connection();
    if (!c || window == XCB_WINDOW_NONE)
        return false;
    auto attributes = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    // A window that is mapped under an unmapped ancestor still counts as mapped; a window the
    // server no longer knows yields a null reply, hence false.
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

XcbLink::Grab XcbLink::grabKeyboard(xcb_window_t window)
{
    xcb_connection_t* c = connection();
    if (!c || window == XCB_WINDOW_NONE)
        return Grab::NotYet;
    // Async modes keep events flowing during the grab instead of freezing the pointer or the
    // keyboard.
    auto reply = owned(xcb_grab_keyboard_reply(c,
        xcb_grab_keyboard(c, false, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    if (!reply)
        return Grab::NotYet;
    switch (reply->status) {
    case XCB_GRAB_STATUS_SUCCESS: return Grab::Taken;
    case XCB_GRAB_STATUS_ALREADY_GRABBED:
    case XCB_GRAB_STATUS_FROZEN: return Grab::HeldElsewhere;
    default: return Grab::NotYet;
    }
}

std::string XcbLink::rootProperty(const char* name)
{
    xcb_connection_t* c = connection();
    return c ? x11::rootProperty(c, root(), name) : std::string();
}

}
