#pragma once

#include <string>
#include <string_view>

namespace platform {

// The stand-in for the Windows directory, where CONTROL.INI and the system's "\windows\"
// files live: $VANTREL_WINDOWS_DIR when set, otherwise ${XDG_CONFIG_HOME:-$HOME/.config}/vantrel.
// Looked up on every call, so a test may point it elsewhere.
std::string windowsDirectory();

// The user's configuration folder: ${XDG_CONFIG_HOME:-$HOME/.config}.
std::string configHome();

// Creates the directory (and missing parents) with mode 0700; true when it exists afterwards.
bool createDirectories(const std::string& path);

// Maps a DOS constant of the form "\windows\NAME" (the prefix compared without regard to case)
// to NAME in the Windows directory; any other text is returned unchanged.
std::string resolveDosPath(std::string_view dosPath);

}
