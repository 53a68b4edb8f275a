#pragma once

#include <string>

namespace platform {

// The name a program gives the desktop: the toolkit application's name and the X class of
// its windows (WM_CLASS), which a desktop entry's StartupWMClass matches. Set it before the
// toolkit starts; until then it is "vantrel".
void setApplicationName(std::string name);
const std::string& applicationName();

}
