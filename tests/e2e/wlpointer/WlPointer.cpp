// vantrel_wlpointer: moves and clicks a pointer of its own on the compositor WAYLAND_DISPLAY
// names, as a user's mouse would, for the end-to-end tests.
//
//   vantrel_wlpointer ACTION...
//     to X Y WIDTH HEIGHT   moves to (X, Y) of a WIDTH x HEIGHT layout (all outputs together)
//     by DX DY              moves by so many pixels
//     click [left|right|middle]
//     press [BUTTON] / release [BUTTON]
// Each action is a frame of its own, and every action has reached the compositor on exit.
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

constexpr std::uint32_t ButtonLeft = 0x110; // Linux input codes
constexpr std::uint32_t ButtonRight = 0x111;
constexpr std::uint32_t ButtonMiddle = 0x112;

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void added(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto& g = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g.seat)
        g.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g.manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void removed(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener Listener{added, removed};

std::uint32_t now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::uint32_t(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

int usage(const char* problem)
{
    std::fprintf(stderr, "vantrel_wlpointer: %s\n", problem);
    return 2;
}

std::uint32_t buttonNamed(int& i, int argc, char** argv)
{
    if (i + 1 >= argc)
        return ButtonLeft;
    const std::string name = argv[i + 1];
    if (name == "left") { ++i; return ButtonLeft; }
    if (name == "right") { ++i; return ButtonRight; }
    if (name == "middle") { ++i; return ButtonMiddle; }
    return ButtonLeft;
}

}

int main(int argc, char** argv)
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return usage("no compositor answers at WAYLAND_DISPLAY");
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &Listener, &g);
    wl_display_roundtrip(display);
    if (!g.manager)
        return usage("the compositor offers no zwlr_virtual_pointer_manager_v1");
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.manager, g.seat);

    for (int i = 1; i < argc; ++i) {
        const std::string action = argv[i];
        if (action == "to" && i + 4 < argc) {
            const auto value = [&](int k) { return std::uint32_t(std::strtoul(argv[i + k], nullptr, 10)); };
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), value(1), value(2), value(3), value(4));
            i += 4;
        } else if (action == "by" && i + 2 < argc) {
            zwlr_virtual_pointer_v1_motion(pointer, now(), wl_fixed_from_int(std::atoi(argv[i + 1])),
                                           wl_fixed_from_int(std::atoi(argv[i + 2])));
            i += 2;
        } else if (action == "hold" && i + 1 < argc) {
            // The device stays plugged in meanwhile, as a real mouse is: clients keep their pointer.
            const int seconds = std::atoi(argv[++i]);
            for (int tenth = 0; tenth < seconds * 10; ++tenth) {
                wl_display_roundtrip(display);
                usleep(100000);
            }
        } else if (action == "click" || action == "press" || action == "release") {
            const std::uint32_t button = buttonNamed(i, argc, argv);
            if (action != "release") {
                zwlr_virtual_pointer_v1_button(pointer, now(), button, WL_POINTER_BUTTON_STATE_PRESSED);
                zwlr_virtual_pointer_v1_frame(pointer);
                wl_display_roundtrip(display);
            }
            if (action != "press")
                zwlr_virtual_pointer_v1_button(pointer, now(), button, WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            return usage(("cannot read the action '" + action + "'").c_str());
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_roundtrip(display) < 0)
            return usage("the compositor ended the connection");
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
