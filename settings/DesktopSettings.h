#pragma once

#include "platform/system/Result.h"

#include <string>

namespace vantrel {

// The desktop's screen-saver settings, kept where the Windows desktop kept them, in the
// Windows directory: ScreenSaveActive and ScreenSaveTimeOut (seconds) in [windows] of WIN.INI,
// the chosen saver's full path as SCRNSAVE.EXE in [boot] of SYSTEM.INI.
struct DesktopSettings {
    static constexpr int DefaultTimeoutSeconds = 600;
    static constexpr int ShortestDelayMinutes = 1;
    static constexpr int LongestDelayMinutes = 60;

    bool active = false;
    int timeoutSeconds = DefaultTimeoutSeconds;
    std::string saverPath; // empty: none chosen

    // Read anew from the files; what is missing reads as its default.
    static DesktopSettings read();
    // A saver is chosen, switched on, and has a delay: the watcher has something to start.
    bool startsSaver() const { return active && !saverPath.empty() && timeoutSeconds > 0; }
    // The delay in whole minutes, within what the panel offers.
    int delayMinutes() const;
};

// What the panel's OK stores. "(None)" (no saver) writes ScreenSaveActive=0 and the delay and
// leaves SCRNSAVE.EXE as it was; a saver writes ScreenSaveActive=1, the delay and its path.
// Each file is flushed; an error, with the reason for a person, when a value cannot be stored
// (a path with a line break) or a file could not be written.
platform::Result<void> WriteDesktopSettings(const std::string& saverPath, int delayMinutes);

// The names of the two files, for those who watch them.
inline constexpr const char* DesktopSettingsFile = "WIN.INI";
inline constexpr const char* DesktopSaverFile = "SYSTEM.INI";

}
