/*
 * Turns the events of a Wayland seat into key and pointer input for the callbacks its owner sets.
 * The seat's capabilities decide when the keyboard and pointer objects exist, and the listener
 * tables find the SeatInput again through their data pointer. Keys need a keymap first: the xkb
 * state that comes with it is updated by the modifiers event and read by key(). Pointer positions
 * pass through locate from surface coordinates to desktop pixels, and button events reuse the last
 * one. The pointer's image is tied to the serial of the latest enter event.
 */
#include "platform/wayland/SeatInput.h"

#include "platform/input/ReadKey.h"

#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>

namespace platform::wayland {

// The listener tables: plain functions that hand each event to its SeatInput.
struct SeatInput::Listeners {
    static SeatInput& of(void* data) { return *static_cast<SeatInput*>(data); }

    static void capabilities(void* data, wl_seat*, std::uint32_t caps) { of(data).capabilities(caps); }
    static void name(void*, wl_seat*, const char*) {}

    static void keymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size)
    {
        // The descriptor is the client's to close whatever the format, or each new keymap would
        // leak one.
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
            of(data).keymap(fd, size);
        ::close(fd);
    }
    static void enter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*)
    {
        auto& self = of(data);
        self.keyboardFocus_ = surface;
        if (self.onKeyboardFocus)
            self.onKeyboardFocus(true);
    }
    static void leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*)
    {
        auto& self = of(data);
        self.keyboardFocus_ = nullptr;
        if (self.onKeyboardFocus)
            self.onKeyboardFocus(false);
    }
    static void key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state)
    {
        of(data).key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    }
    static void modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
        std::uint32_t locked, std::uint32_t group)
    {
        // The compositor works out the modifiers, so its masks replace the state's. Wayland sends
        // one layout group, which goes in as the locked layout with the other two left at 0.
        if (xkb_state* state = of(data).state_)
            xkb_state_update_mask(state, depressed, latched, locked, 0, 0, group);
    }
    static void repeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

    static void pointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
    {
        (void)pointer;
        // The serial must be stored before applyPointerImage(), which sends it along. The image is
        // undefined after each enter, so it is set every time, even when pointerShown_ has not
        // changed.
        of(data).enterSerial_ = serial;
        of(data).pointerFocus_ = surface;
        of(data).applyPointerImage();
        of(data).pointerAt(surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    // Until the next enter this stops motion and leaves the pointer's image alone.
    static void pointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) { of(data).pointerFocus_ = nullptr; }
    static void motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y)
    {
        auto& self = of(data);
        if (self.pointerFocus_)
            self.pointerAt(self.pointerFocus_, wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button, std::uint32_t state)
    {
        auto& self = of(data);
        if (!self.onPointer)
            return;
        // Linux input codes: BTN_LEFT 0x110, BTN_RIGHT 0x111, BTN_MIDDLE 0x112.
        const int number = button == 0x110 ? 1 : button == 0x111 ? 3 : 2;
        PointerInput input;
        input.kind = state == WL_POINTER_BUTTON_STATE_PRESSED ? PointerInput::Kind::Press : PointerInput::Kind::Release;
        // Button events carry no coordinates, so the position of the last enter or motion is used.
        input.position = self.pointerPosition_;
        // Left is 1 and right is 3; every other code is reported as 2.
        input.button = number;
        self.onPointer(input);
    }
    // Scroll and frame events are not used, but libwayland aborts on an event whose handler is
    // null.
    static void axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
    static void frame(void*, wl_pointer*) {}
    static void axisSource(void*, wl_pointer*, std::uint32_t) {}
    static void axisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    static void axisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
    static void axisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

    static constexpr wl_seat_listener Seat{capabilities, name};
    static constexpr wl_keyboard_listener Keyboard{keymap, enter, leave, key, modifiers, repeatInfo};
    static constexpr wl_pointer_listener Pointer{pointerEnter, pointerLeave, motion, button, axis, frame, axisSource, axisStop, axisDiscrete, axisValue120};
};

// The listener keeps this object's address, which is why it cannot be copied. Keyboard and pointer
// stay null until a later dispatch delivers the capabilities.
SeatInput::SeatInput(wl_seat* seat) : seat_(seat), context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS))
{
    wl_seat_add_listener(seat_, &Listeners::Seat, this);
}

SeatInput::~SeatInput()
{
    // The arrow's surface shows a buffer that the theme owns, so it goes first.
    if (arrow_)
        wl_surface_destroy(arrow_);
    if (theme_)
        wl_cursor_theme_destroy(theme_);
    if (keyboard_)
        wl_keyboard_destroy(keyboard_);
    if (pointer_)
        wl_pointer_destroy(pointer_);
    if (state_)
        xkb_state_unref(state_);
    if (keymap_)
        xkb_keymap_unref(keymap_);
    if (context_)
        xkb_context_unref(context_);
}

// Each event carries the full set, and only differences from the present objects act: 3 (pointer
// and keyboard) followed by 2 destroys the pointer and keeps the keyboard.
void SeatInput::capabilities(std::uint32_t caps)
{
    // A seat may gain its keyboard only later (one plugged in, a virtual one made).
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &Listeners::Keyboard, this);
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard_) {
        wl_keyboard_destroy(keyboard_);
        keyboard_ = nullptr;
        // A destroyed keyboard sends no leave, so without this hasKeyboard() would stay true.
        keyboardFocus_ = nullptr;
    }
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &Listeners::Pointer, this);
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && pointer_) {
        wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
        pointerFocus_ = nullptr;
    }
}

void SeatInput::showPointer(bool shown)
{
    if (shown == pointerShown_)
        return;
    // Remembered even when the pointer is elsewhere; the next enter applies it.
    pointerShown_ = shown;
    applyPointerImage();
}

void SeatInput::applyPointerImage()
{
    if (!pointer_ || !pointerFocus_)
        return;
    // Over the saver the screen shows only what the saver draws: no pointer image.
    if (!pointerShown_ || !shm || !compositor) {
        // A null surface hides the pointer.
        wl_pointer_set_cursor(pointer_, enterSerial_, nullptr, 0, 0);
        return;
    }
    // Loaded at the first need and then kept; the null name asks for the default theme, at size
    // 24.
    if (!theme_)
        theme_ = wl_cursor_theme_load(nullptr, 24, shm);
    // Themes differ in what they call the arrow, so a second name is tried before the pointer is
    // hidden instead.
    wl_cursor* cursor = theme_ ? wl_cursor_theme_get_cursor(theme_, "left_ptr") : nullptr;
    if (!cursor && theme_)
        cursor = wl_cursor_theme_get_cursor(theme_, "default");
    // Only the first image of an animated cursor is shown. The buffer belongs to the theme and
    // must not be destroyed here.
    wl_buffer* image = cursor && cursor->image_count > 0 ? wl_cursor_image_get_buffer(cursor->images[0]) : nullptr;
    if (!image) {
        wl_pointer_set_cursor(pointer_, enterSerial_, nullptr, 0, 0);
        return;
    }
    if (!arrow_)
        arrow_ = wl_compositor_create_surface(compositor);
    // Attach and damage are only pending until the commit.
    wl_surface_attach(arrow_, image, 0, 0);
    wl_surface_damage(arrow_, 0, 0, int(cursor->images[0]->width), int(cursor->images[0]->height));
    wl_surface_commit(arrow_);
    wl_pointer_set_cursor(pointer_, enterSerial_, arrow_, int(cursor->images[0]->hotspot_x), int(cursor->images[0]->hotspot_y));
}

void SeatInput::keymap(int fd, std::uint32_t size)
{
    // From wl_keyboard version 7 on the keymap must be mapped privately; a shared mapping may
    // fail.
    void* text = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text == MAP_FAILED)
        return;
    xkb_keymap* keymap = xkb_keymap_new_from_string(context_, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1,
        XKB_KEYMAP_COMPILE_NO_FLAGS);
    ::munmap(text, size);
    // The state belongs to one keymap, so both are handed over to change together. The parsed
    // keymap no longer needs the text unmapped above.
    replaceKeymap(keymap_, state_, keymap);
}

void SeatInput::key(std::uint32_t code, bool pressed)
{
    // Keys that come before a keymap are dropped.
    if (!state_ || !onKey)
        return;
    // Wayland sends evdev codes; xkb's are 8 more, as on X.
    const xkb_keycode_t keycode = code + 8;
    // Evdev code 30, the A key on a US keyboard, is looked up as 38.
    onKey(readKey(state_, keycode, pressed, composer_, context_));
}

void SeatInput::pointerAt(wl_surface* surface, double x, double y)
{
    Point origin;
    int scale = 1;
    if (!locate || !locate(surface, origin, scale))
        return;
    // Scaling before rounding keeps the fractions: with origin 1920 and scale 2, x 100.5 gives
    // 1920 + 201 = 2121, where rounding first would give 2122.
    pointerPosition_ = {origin.x + int(std::lround(x * scale)), origin.y + int(std::lround(y * scale))};
    if (onPointer) {
        PointerInput input;
        input.position = pointerPosition_;
        onPointer(input);
    }
}

}
