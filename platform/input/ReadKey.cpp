/*
 * Turns a keycode into a KeyInput: the xkb state gives the symbol and text, and on a press the
 * composer may replace both. replaceKeymap() swaps the keymap and its state as a pair.
 */
#include "platform/input/ReadKey.h"

#include <xkbcommon/xkbcommon.h>

namespace platform {

KeyInput readKey(xkb_state* state, std::uint32_t keycode, bool pressed, std::optional<KeyComposer>& composer,
    xkb_context* context)
{
    KeyInput input;
    input.pressed = pressed;
    input.keysym = xkb_state_key_get_one_sym(state, keycode);
    // Releases stay away from the composer, or each key would advance the sequence twice.
    if (pressed) {
        char text[64] = {};
        xkb_state_key_get_utf8(state, keycode, text, sizeof text);
        if (!composer)
            composer = KeyComposer::forEnvironment(context);
        KeyComposer::Typed typed = composer->press(input.keysym, text);
        input.keysym = typed.keysym;
        input.text = std::move(typed.text);
    }
    // The query gives 1 for active, 0 for inactive and -1 when the keymap has no such modifier,
    // hence the test for more than 0.
    input.shift = xkb_state_mod_name_is_active(state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
    input.control = xkb_state_mod_name_is_active(state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
    input.alt = xkb_state_mod_name_is_active(state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
    return input;
}

void replaceKeymap(xkb_keymap*& keymap, xkb_state*& state, xkb_keymap* fresh)
{
    if (!fresh)
        return;
    if (state)
        xkb_state_unref(state);
    if (keymap)
        xkb_keymap_unref(keymap);
    keymap = fresh;
    state = xkb_state_new(keymap);
}

}
