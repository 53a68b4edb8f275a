#pragma once

#include <optional>
#include <string>

namespace platform::wayland {

// Why a full-screen saver could not hold the screen in this session, in one line: a Wayland
// compositor answers at WAYLAND_DISPLAY but offers no layer-shell, so nothing of ours could stay
// above its windows or keep typed keys from them. None outside a Wayland session, or where the
// compositor offers it.
std::optional<std::string> whyTheScreenCannotBeHeld();

}
