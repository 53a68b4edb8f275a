#pragma once

// Private to platform/wayland.

#include "platform/drawing/Geometry.h"
#include "platform/input/KeyComposer.h"
#include "platform/input/ScreenInput.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct wl_seat;
struct wl_keyboard;
struct wl_pointer;
struct wl_surface;
struct wl_shm;
struct wl_compositor;
struct wl_cursor_theme;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform::wayland {

// The seat's keyboard and pointer over the saver's surfaces. The keymap is the compositor's
// own (xkbcommon), so text comes out as the user's layout types it. Keys arrive only while one
// of the saver's surfaces has the keyboard.
class SeatInput {
public:
    explicit SeatInput(wl_seat* seat);
    ~SeatInput();
    SeatInput(const SeatInput&) = delete;
    SeatInput& operator=(const SeatInput&) = delete;

    // Whether one of the saver's surfaces has the keyboard now.
    bool hasKeyboard() const { return keyboardFocus_ != nullptr; }
    // Whether the seat has a keyboard at all (a virtual one counts).
    bool seatHasKeyboard() const { return keyboard_ != nullptr; }
    // Shows the pointer's arrow over the saver's surfaces, or hides it: hidden over the saver,
    // shown while a box is up, whose user must see where to click.
    void showPointer(bool shown);

    // The memory the pointer's image is made in.
    wl_shm* shm = nullptr;
    wl_compositor* compositor = nullptr;

    // Maps a surface of the saver to where its output lies (device pixels) and its scale.
    std::function<bool(wl_surface*, Point& origin, int& scale)> locate;
    std::function<void(const KeyInput&)> onKey;
    std::function<void(const PointerInput&)> onPointer;
    // The keyboard came to the saver or went elsewhere.
    std::function<void(bool has)> onKeyboardFocus;

private:
    struct Listeners;
    friend struct Listeners;
    void capabilities(std::uint32_t caps);
    void keymap(int fd, std::uint32_t size);
    void key(std::uint32_t code, bool pressed);
    void pointerAt(wl_surface* surface, double x, double y);
    void applyPointerImage();

    wl_seat* seat_;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    std::optional<KeyComposer> composer_; // read at the first key: the table takes milliseconds
    wl_surface* keyboardFocus_ = nullptr;
    wl_surface* pointerFocus_ = nullptr;
    Point pointerPosition_;
    std::uint32_t enterSerial_ = 0;
    bool pointerShown_ = false;
    wl_cursor_theme* theme_ = nullptr;
    wl_surface* arrow_ = nullptr;
};

}
