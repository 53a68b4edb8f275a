#include "platform/wayland/ScreenHold.h"

#include "platform/wayland/Compositor.h"

namespace platform::wayland {

std::optional<std::string> whyTheScreenCannotBeHeld()
{
    // A connection of its own, asked once and closed: the toolkit may not even speak Wayland.
    const auto compositor = Compositor::connect();
    if (!compositor || compositor->offers().layerShell)
        return std::nullopt;
    return noWayToHoldTheScreen();
}

}
