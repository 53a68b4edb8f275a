#pragma once

// Private to platform/.

#include "platform/drawing/Geometry.h"

#include <cstdint>
#include <string>

namespace platform {

// A key as the keyboard's own keymap reads it: the symbol, the text it types in the layout and
// with the modifiers now held (dead keys and compose sequences taken into account), and those
// modifiers.
struct KeyInput {
    bool pressed = false;
    std::uint32_t keysym = 0;
    std::string text; // UTF-8
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// The pointer over a saver screen the program holds itself.
struct PointerInput {
    enum class Kind { Motion, Press, Release };
    Kind kind = Kind::Motion;
    Point position;       // on the desktop, in device pixels
    int button = 0;       // 1 left, 2 middle, 3 right
};

}
