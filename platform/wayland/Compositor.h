#pragma once

// The Wayland side of the platform: the saver screen held through the compositor itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct wl_display;

namespace platform::wayland {

// What the compositor offers a program that must hold the screen.
struct Offers {
    bool layerShell = false;         // surfaces above every window, on each output
    bool shortcutsInhibitor = false; // the compositor's own key bindings held off
    bool inputInhibitor = false;     // no other client receives input
    bool idleNotify = false;         // ext-idle-notify-v1
    bool kdeIdle = false;            // org_kde_kwin_idle
};

// A connection of the program's own to the compositor that WAYLAND_DISPLAY names, never the
// toolkit's: what the saver holds must not depend on which platform the toolkit chose.
class Compositor {
public:
    // The compositor, when WAYLAND_DISPLAY names one that answers; none outside a Wayland
    // session, or when nothing answers there.
    static std::unique_ptr<Compositor> connect();
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    const Offers& offers() const { return offers_; }
    // The outputs (monitors) known now, by the compositor's name for each global.
    std::vector<std::uint32_t> outputs() const;

    // Whether the connection still works; a compositor gone or a protocol error ends it.
    bool alive() const;
    // The descriptor to wait on for the compositor's events.
    int descriptor() const;
    // Reads and handles whatever the compositor sent, without waiting; false once the
    // connection is lost.
    bool dispatch();
    // Sends what was asked; false once the connection is lost.
    bool flush();
    // Sends what was asked and handles everything the compositor sent up to its answer;
    // false once the connection is lost.
    bool roundtrip();

    // Told when an output comes or goes (its global name), after the change.
    std::function<void(std::uint32_t output, bool added)> onOutputsChanged;

    wl_display* display() const { return display_; }
    struct Globals;
    Globals& globals() const { return *globals_; }

private:
    explicit Compositor(wl_display* display);
    bool bindGlobals();

    wl_display* display_;
    std::unique_ptr<Globals> globals_;
    Offers offers_;
};

// The one line a saver says where the compositor offers no way to hold the screen.
std::string noWayToHoldTheScreen();

}
