#pragma once

// Private to platform/.

#include "platform/input/KeyComposer.h"
#include "platform/input/ScreenInput.h"

#include <cstdint>
#include <optional>

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform::x11 {

// Keys of the X server's core keyboard as its own keymap reads them (XKB through xkbcommon):
// the symbol and the text a key types in the layout and group the user has, dead keys
// composed. The keymap is read again when the server says it changed.
class KeyReader {
public:
    explicit KeyReader(xcb_connection_t* connection);
    ~KeyReader();
    KeyReader(const KeyReader&) = delete;
    KeyReader& operator=(const KeyReader&) = delete;

    // Whether the server has XKB and the keymap could be read.
    bool ready() const { return state_ != nullptr; }
    // The first event number of XKB, whose events say the keymap changed.
    std::uint8_t firstEvent() const { return firstEvent_; }
    // Handles an XKB event; true when it was one.
    bool xkbEvent(const void* event);
    // A key press or release; `state` as the core event carries it (modifiers and group).
    KeyInput read(std::uint8_t keycode, std::uint16_t state, bool pressed);

private:
    void readKeymap();

    xcb_connection_t* connection_;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    std::int32_t device_ = -1;
    std::uint8_t firstEvent_ = 0;
    std::optional<KeyComposer> composer_; // read at the first key: the table takes milliseconds
};

}
