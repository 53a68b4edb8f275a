#pragma once

#include <optional>
#include <string>

namespace vantrel::idle {

// Why the watcher cannot watch this session through the X server, decided from its environment
// once no compositor answered at WAYLAND_DISPLAY; no value when it can try the X display.
std::optional<std::string> RefusalForSession(const char* waylandDisplay, const char* sessionType,
                                             const char* display);

// Why the watcher cannot watch through the compositor that answered at WAYLAND_DISPLAY; no
// value when it offers an idle timer (ext-idle-notify-v1 or org_kde_kwin_idle).
std::optional<std::string> RefusalForCompositor(const std::string& waylandDisplay, bool idleNotify, bool kdeIdle);

}
