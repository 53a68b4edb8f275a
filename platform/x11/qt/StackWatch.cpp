/*
 * Notices changes among the root window's children and checks or restores the order of given
 * windows in that stack. Events arrive on a private connection opened by the constructor and
 * drained by takeChanges, while isOnTop and raiseInOrder are static and work over XcbLink's
 * connection. A null private connection turns the watching off but not those two.
 */
#include "platform/x11/qt/StackWatch.h"

#include "platform/x11/qt/XcbLink.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace platform::x11 {

StackWatch::StackWatch()
{
    if (!XcbLink::connection())
        return;
    connection_ = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, and that too must be released.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

StackWatch::~StackWatch()
{
    if (connection_)
        xcb_disconnect(connection_);
}

int StackWatch::descriptor() const { return connection_ ? xcb_get_file_descriptor(connection_) : -1; }

bool StackWatch::takeChanges()
{
    if (!connection_)
        return false;
    bool changed = false;
    // Empties the queue, so a burst of changes gives one true. Events left behind could already be
    // off the socket, and the descriptor would not turn readable for them.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit only marks events sent by another client.
        switch (event->response_type & 0x7F) {
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_CONFIGURE_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
        case XCB_REPARENT_NOTIFY:
            changed = true;
            break;
        default:
            break;
        }
        std::free(event);
    }
    return changed;
}

bool StackWatch::isOnTop(std::span<const xcb_window_t> windows)
{
    xcb_connection_t* c = XcbLink::connection();
    if (!c || windows.empty())
        return true;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, XcbLink::root()), nullptr);
    if (!tree)
        return true;
    // Children come bottom first.
    const xcb_window_t* children = xcb_query_tree_children(tree);
    // Copied because the children lie inside the reply, which is freed next.
    const std::vector<xcb_window_t> stack(children, children + xcb_query_tree_children_length(tree));
    std::free(tree);

    auto at = std::find(stack.begin(), stack.end(), windows.front());
    if (at == stack.end())
        return false;
    // For windows A, B, C, a stack A, B, C takes this from 1 to 3, the full count. A, C, B stops
    // at 2: C comes too early and is passed over.
    std::size_t next = 1; // the next of `windows` expected further up
    std::vector<xcb_get_window_attributes_cookie_t> others;
    for (auto w = at + 1; w != stack.end(); ++w) {
        auto ours = std::find(windows.begin(), windows.end(), *w);
        // Requests all go out before the first reply is awaited, so many windows cost about one
        // round trip.
        if (ours == windows.end())
            others.push_back(xcb_get_window_attributes(c, *w));
        else if (std::size_t(ours - windows.begin()) == next)
            ++next;
    }
    bool onTop = next == windows.size();
    // Runs on after a false result, so that every reply is collected and freed.
    for (const auto& cookie : others) {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, cookie, nullptr);
        // Unmapped and input-only windows show nothing, and the grab keeps input from them.
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            onTop = false;
        std::free(a);
    }
    return onTop;
}

void StackWatch::raiseInOrder(std::span<const xcb_window_t> windows)
{
    xcb_connection_t* c = XcbLink::connection();
    if (!c)
        return;
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // Without a sibling named, each window goes to the very top, over the one raised before it.
    for (xcb_window_t w : windows)
        xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
}

}
