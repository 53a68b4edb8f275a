#pragma once

// Private to platform/.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct xkb_context;
struct xkb_compose_state;

namespace platform {

// Dead keys and compose sequences as the user's locale writes them: a dead key types nothing,
// and the key after it the character the two make (dead acute, then e: "é"). Without this a
// password holding such a character could not be typed where it was set.
class KeyComposer {
public:
    // The sequences of the locale the environment names (LC_ALL, LC_CTYPE, LANG); none where
    // that locale has no table, and then every key types its own text.
    static KeyComposer forEnvironment(xkb_context* context);
    // The sequences of a table in the Compose file format, for `locale`.
    static KeyComposer fromTable(xkb_context* context, std::string_view table, const char* locale);
    KeyComposer() = default;

    struct Typed {
        std::uint32_t keysym = 0;
        std::string text; // UTF-8; empty while a sequence is under way, or where it came to nothing
    };
    // What a pressed key types, given the keys pressed before it.
    Typed press(std::uint32_t keysym, std::string text);

private:
    explicit KeyComposer(xkb_compose_state* state);
    std::shared_ptr<xkb_compose_state> state_;
};

}
