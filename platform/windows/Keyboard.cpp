#include "platform/windows/Keyboard.h"

#include "platform/wayland/SaverScreen.h"
#include "platform/windows/Window.h"
#include "platform/windows/qt/ScreenGuard.h"
#include "platform/windows/qt/WaylandNativeWindow.h"
#include "platform/x11/KeymapNames.h"
#include "platform/x11/qt/XcbLink.h"

namespace platform {

namespace {
bool keepFromOthers_ = false;
}

bool Keyboard::heldElsewhere()
{
    if (const wayland::SaverScreen* screen = wayland::SaverScreen::active())
        return screen->keyboardHeldElsewhere();
    return ScreenGuard::instance().keyboardHeldElsewhere();
}

void Keyboard::keepFromOthers(bool keep)
{
    // X grabs already keep every key and click from other programs; a compositor does so only
    // when asked.
    if (Window* saver = ScreenGuard::instance().saverScreen()) {
        if (auto* native = dynamic_cast<WaylandNativeWindow*>(saver->native()))
            native->holdAllInput(keep);
    }
    keepFromOthers_ = keep;
}

bool Keyboard::keepsFromOthers() { return keepFromOthers_; }

std::vector<std::string> Keyboard::mapOptions()
{
    return x11::KeymapNames::parse(x11::XcbLink::rootProperty("_XKB_RULES_NAMES")).options;
}

}
