#pragma once

#include <optional>
#include <string>

namespace platform {

// How a full-screen saver holds the screen, always on a connection of the saver's own, with
// the toolkit off screen: in a Wayland session through the compositor itself (X grabs bind only
// X clients there, so an X window would let every key through to the desktop), else through
// the X server's grabs.
class SaverScreenPath {
public:
    // Chooses before the toolkit starts: the Wayland path when WAYLAND_DISPLAY names a
    // compositor that answers (whatever DISPLAY says), else X when DISPLAY names a server that
    // answers. A refusal, one line, where the compositor offers no way to hold the screen.
    static std::optional<std::string> choose();
    // Whether the saver screen is held on the program's own connection, which draws the boxes
    // over it too; false only where no display answered when the path was chosen.
    static bool ownScreen();
};

}
