#pragma once

// Private to platform/.

#include <xcb/xcb.h>

#include <span>

namespace platform::x11 {

// Watches the top-level windows of every client: the root window's children mapping,
// unmapping and moving in the stack. It listens on a connection of its own, so the
// toolkit's event handling never sees other clients' windows. Inert where there is no X.
class StackWatch {
public:
    StackWatch();
    ~StackWatch();
    StackWatch(const StackWatch&) = delete;
    StackWatch& operator=(const StackWatch&) = delete;

    // True when a top-level window changed since the last call; never waits.
    bool takeChanges();
    // The connection's descriptor, readable when there may be changes to take; -1 without X.
    int descriptor() const;

    // Whether `windows` are stacked in that order with no other viewable window above the
    // first of them.
    static bool isOnTop(std::span<const xcb_window_t> windows);
    // Stacks `windows` above every other window, the last one topmost.
    static void raiseInOrder(std::span<const xcb_window_t> windows);

private:
    xcb_connection_t* connection_ = nullptr;
};

}
