#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// Where a saver run draws: its own full-screen window, or inside a window that a host program
// (a screen-saver daemon, a screen locker, a settings panel's preview) hands it. The host owns
// input, locking and the one-saver-per-monitor rule there.
struct HostChoice {
    std::optional<std::uint32_t> window; // none: the saver's own full-screen window
    std::string error;                   // not empty: the arguments name no usable window

    // "--root" / "-root" take the window from XSCREENSAVER_WINDOW (none set: full screen);
    // "--window-id ID" / "-window-id ID" name it. `xscreensaverWindow` is that variable's
    // value, or null when it is not set.
    static HostChoice fromArguments(const std::vector<std::string>& arguments, const char* xscreensaverWindow);

    // An X window ID: "0x" and hex digits, or decimal digits; never 0, at most 29 bits.
    static std::optional<std::uint32_t> parseWindowId(std::string_view text);
};

}
