/*
 * Feeds pressed keysyms to an xkbcommon compose state and reports the symbol and text that result.
 * The two factories build that state from a compose table, found by locale or parsed from a
 * buffer; an object without a state passes each key through unchanged. press() keeps the sequence
 * in the state between calls, so keys must arrive in the order they were pressed.
 */
#include "platform/input/KeyComposer.h"

#include <xkbcommon/xkbcommon-compose.h>

#include <cstdlib>

namespace platform {

namespace {

const char* environmentLocale()
{
    // LC_ALL overrides LC_CTYPE, which overrides LANG. A variable set to nothing counts as unset:
    // an empty LC_ALL with LANG=de_DE.UTF-8 gives de_DE.UTF-8.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "C";
}

KeyComposer::Typed typedAlone(std::uint32_t keysym, std::string text) { return {keysym, std::move(text)}; }

}

KeyComposer::KeyComposer(xkb_compose_state* state) : state_(state, xkb_compose_state_unref) {}

KeyComposer KeyComposer::forEnvironment(xkb_context* context)
{
    if (!context)
        return {};
    xkb_compose_table* table =
        xkb_compose_table_new_from_locale(context, environmentLocale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (!table)
        return {};
    xkb_compose_state* state = xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
    // The state holds its own reference to the table, so this one is dropped whether or not the
    // state could be made.
    xkb_compose_table_unref(table);
    return state ? KeyComposer(state) : KeyComposer();
}

KeyComposer KeyComposer::fromTable(xkb_context* context, std::string_view text, const char* locale)
{
    if (!context)
        return {};
    xkb_compose_table* table = xkb_compose_table_new_from_buffer(
        context, text.data(), text.size(), locale, XKB_COMPOSE_FORMAT_TEXT_V1, XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (!table)
        return {};
    xkb_compose_state* state = xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
    xkb_compose_table_unref(table);
    return state ? KeyComposer(state) : KeyComposer();
}

KeyComposer::Typed KeyComposer::press(std::uint32_t keysym, std::string text)
{
    if (!state_)
        return typedAlone(keysym, std::move(text));
    xkb_compose_state* state = state_.get();
    // Modifiers pass through a sequence without ending it.
    if (xkb_compose_state_feed(state, keysym) == XKB_COMPOSE_FEED_IGNORED)
        return typedAlone(keysym, std::move(text));
    switch (xkb_compose_state_get_status(state)) {
    case XKB_COMPOSE_COMPOSING:
        return {keysym, {}};
    case XKB_COMPOSE_COMPOSED: {
        char composed[64] = {};
        xkb_compose_state_get_utf8(state, composed, sizeof composed);
        // This is 0 when the sequence yields text but no symbol; the last key's own symbol then
        // goes with the composed text.
        const std::uint32_t result = xkb_compose_state_get_one_sym(state);
        xkb_compose_state_reset(state);
        return {result ? result : keysym, composed};
    }
    case XKB_COMPOSE_CANCELLED:
        // A sequence the table does not know: neither key types anything, as elsewhere.
        xkb_compose_state_reset(state);
        return {keysym, {}};
    case XKB_COMPOSE_NOTHING:
    default:
        return typedAlone(keysym, std::move(text));
    }
}

}
