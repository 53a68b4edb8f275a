#pragma once

// Private to platform/.

#include "platform/input/KeyComposer.h"
#include "platform/input/ScreenInput.h"

#include <cstdint>
#include <optional>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform {

// A key (an xkb keycode) of the keyboard `state` follows, as it types now: its symbol and text,
// dead keys and compose sequences taken through `composer` (read for `context` from the user's
// locale at the first key pressed: the table takes milliseconds), and the modifiers held.
KeyInput readKey(xkb_state* state, std::uint32_t keycode, bool pressed, std::optional<KeyComposer>& composer,
    xkb_context* context);

// Takes `fresh` (when there is one) as the keyboard's keymap, in place of `keymap`, with a
// state of its own in place of `state`.
void replaceKeymap(xkb_keymap*& keymap, xkb_state*& state, xkb_keymap* fresh);

}
