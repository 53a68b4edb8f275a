/*
 * Sends questions about the keyboard to whichever saver screen is active, the Wayland one before
 * the X one, and to the toolkit's side when neither is.
 */
#include "platform/windows/Keyboard.h"

#include "platform/wayland/SaverScreen.h"
#include "platform/windows/qt/ScreenGuard.h"
#include "platform/x11/KeymapNames.h"
#include "platform/x11/SaverScreen.h"
#include "platform/x11/qt/XcbLink.h"

namespace platform {

bool Keyboard::heldElsewhere()
{
    if (const wayland::SaverScreen* screen = wayland::SaverScreen::active())
        return screen->keyboardHeldElsewhere();
    if (const x11::SaverScreen* screen = x11::SaverScreen::active())
        return screen->keyboardHeldElsewhere();
    return ScreenGuard::instance().keyboardHeldElsewhere();
}

std::vector<std::string> Keyboard::mapOptions()
{
    // The toolkit runs off screen while the saver holds the X screen itself.
    if (const x11::SaverScreen* screen = x11::SaverScreen::active())
        return x11::KeymapNames::parse(screen->rootProperty("_XKB_RULES_NAMES")).options;
    // Same property and same parsing as above; only the connection it is read over differs.
    return x11::KeymapNames::parse(x11::XcbLink::rootProperty("_XKB_RULES_NAMES")).options;
}

}
