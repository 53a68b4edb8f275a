#pragma once

#include <optional>
#include <string>

namespace platform {

// How a full-screen saver holds the screen: through the X server's grabs, or, in a Wayland
// session, through the compositor itself on a connection of the saver's own. X grabs bind
// only X clients there, so an X window would let every key through to the desktop.
class SaverScreenPath {
public:
    // Chooses before the toolkit starts: the Wayland path when WAYLAND_DISPLAY names a
    // compositor that answers (whatever DISPLAY says), else X. A refusal, one line, where the
    // compositor offers no way to hold the screen.
    static std::optional<std::string> choose();
    // Whether the saver screen is the compositor's (the Wayland path was chosen).
    static bool onWayland();
};

}
