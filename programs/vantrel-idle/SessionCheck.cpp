#include "programs/vantrel-idle/SessionCheck.h"

#include <cstring>

namespace vantrel::idle {

namespace {
bool set(const char* value) { return value && *value; }

constexpr const char* IdleToolAdvice = "let the compositor's idle tool start the saver instead, for example "
                                       "swayidle -w timeout 600 /path/to/saver.scr";
}

std::optional<std::string> RefusalForSession(const char* waylandDisplay, const char* sessionType,
                                             const char* display)
{
    // Under Wayland an X program sees only the input that reaches X programs, so the X server's
    // idle timer would run out while the user works: only the compositor can tell.
    if (set(waylandDisplay))
        return "WAYLAND_DISPLAY names " + std::string(waylandDisplay) + ", where no Wayland compositor answers";
    if (set(sessionType) && std::strcmp(sessionType, "wayland") == 0)
        return std::string("this is a Wayland session, but WAYLAND_DISPLAY does not name its compositor, and the "
                           "X server cannot tell when the desktop is idle there");
    if (!set(display))
        return std::string("no X display (DISPLAY is not set)");
    return std::nullopt;
}

std::optional<std::string> RefusalForCompositor(const std::string& waylandDisplay, bool idleNotify, bool kdeIdle)
{
    if (idleNotify || kdeIdle)
        return std::nullopt;
    return "the Wayland compositor at " + waylandDisplay + " does not tell a program when the desktop is idle "
           "(it offers neither ext-idle-notify-v1 nor org_kde_kwin_idle); " + IdleToolAdvice;
}

}
