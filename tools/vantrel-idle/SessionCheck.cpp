#include "tools/vantrel-idle/SessionCheck.h"

#include <cstring>

namespace vantrel::idle {

namespace {
bool set(const char* value) { return value && *value; }
}

std::optional<std::string> RefusalForSession(const char* waylandDisplay, const char* sessionType,
                                             const char* display)
{
    // Under Wayland an X program sees only the input that reaches X programs, so the X server's
    // idle timer would run out while the user works.
    if (set(waylandDisplay) || (set(sessionType) && std::strcmp(sessionType, "wayland") == 0))
        return std::string("this is a Wayland session, where the X server cannot tell when the desktop is idle; "
                           "let the compositor's idle tool start the saver instead, for example "
                           "swayidle -w timeout 600 /path/to/saver.scr");
    if (!set(display))
        return std::string("no X display (DISPLAY is not set)");
    return std::nullopt;
}

}
