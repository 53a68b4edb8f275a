#include "platform/x11/KeyReader.h"

#include "platform/input/ReadKey.h"

// The XKB header names a field `explicit`, which C++ keeps for itself.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace platform::x11 {

KeyReader::KeyReader(xcb_connection_t* connection) : connection_(connection)
{
    if (!xkb_x11_setup_xkb_extension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent_, nullptr))
        return;
    device_ = xkb_x11_get_core_keyboard_device_id(connection_);
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (device_ < 0 || !context_)
        return;
    // A new keyboard plugged in or the layout changed (setxkbmap): the keymap is read again.
    const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    xcb_xkb_select_events(connection_, xcb_xkb_device_spec_t(device_), events, 0, events, 0xFFFF, 0xFFFF, nullptr);
    readKeymap();
}

KeyReader::~KeyReader()
{
    if (state_)
        xkb_state_unref(state_);
    if (keymap_)
        xkb_keymap_unref(keymap_);
    if (context_)
        xkb_context_unref(context_);
}

void KeyReader::readKeymap()
{
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    replaceKeymap(keymap_, state_, keymap);
}

bool KeyReader::xkbEvent(const void* event)
{
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    if (!firstEvent_ || (generic->response_type & 0x7F) != firstEvent_)
        return false;
    // Every XKB event carries its kind in the same place.
    const auto kind = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t*>(event)->xkbType;
    if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY)
        readKeymap();
    return true;
}

KeyInput KeyReader::read(std::uint8_t keycode, std::uint16_t state, bool pressed)
{
    if (!state_) {
        KeyInput input;
        input.pressed = pressed;
        return input;
    }
    // The core event's state is the modifiers in effect, and the group in bits 13 and 14.
    xkb_state_update_mask(state_, state & 0xFF, 0, 0, 0, 0, (state >> 13) & 3);
    return readKey(state_, keycode, pressed, composer_, context_);
}

}
