#pragma once

// The compositor's globals the saver binds. Private to platform/wayland.

#include <wayland-client.h>

#include <cstdint>
#include <map>

struct zwlr_layer_shell_v1;
struct zwp_keyboard_shortcuts_inhibit_manager_v1;
struct zwlr_input_inhibit_manager_v1;
struct zxdg_output_manager_v1;

namespace platform::wayland {

struct Compositor::Globals {
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    zwp_keyboard_shortcuts_inhibit_manager_v1* shortcutsInhibitManager = nullptr;
    zwlr_input_inhibit_manager_v1* inputInhibitManager = nullptr;
    zxdg_output_manager_v1* outputManager = nullptr; // where each output lies on the desktop
    std::map<std::uint32_t, wl_output*> outputs; // by global name
    bool idleNotify = false;
    bool kdeIdle = false;
    // The idle protocols' globals, bound only by whoever watches for idleness (not the saver).
    std::uint32_t idleNotifyName = 0, idleNotifyVersion = 0;
    std::uint32_t kdeIdleName = 0, kdeIdleVersion = 0;
    Compositor* owner = nullptr;

    ~Globals();
};

}
