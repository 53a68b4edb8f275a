#pragma once

#include "platform/system/Result.h"

#include <string>

namespace vantrel::desktop {

// The XDG autostart entry that starts the watcher with the user's session:
// $XDG_CONFIG_HOME/autostart/vantrel-idle.desktop.
std::string AutostartEntryPath();
// The entry's text for the watcher at `watcherPath`, its path quoted as the desktop-entry
// rules ask, so that no character of it is read as anything but the path.
std::string AutostartEntryText(const std::string& watcherPath);
bool AutostartEntryExists();
// Writes the entry (whole or not at all), or removes it; an error, with the reason, on failure.
platform::Result<void> WriteAutostartEntry(const std::string& watcherPath);
platform::Result<void> RemoveAutostartEntry();

}
