#pragma once

// Private to platform/.

#include <cstdint>

namespace platform {

// The toolkit's key code for a key symbol of the compositor's keymap (xkbcommon's keysyms,
// the same numbers as X's): letters as their capitals, the keys of editing and moving by name,
// any other character by its code point; 0 for a symbol the toolkit has no key for.
int qtKeyOfKeysym(std::uint32_t keysym);

}
