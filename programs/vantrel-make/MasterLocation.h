#pragma once

#include <string>

namespace vantrel::make {

// The master saver whose executable part a new saver copies: $VANTREL_MASTER when set, else
// the `vantrel` beside the tool's own folder (the build's layout), else the one this tool was
// built with.
std::string MasterSaverPath();

}
