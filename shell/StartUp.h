#pragma once

#include <string>
#include <vector>

namespace vantrel {

// The program: sets the program-wide state, reads its own file and settings once, then builds,
// runs and destroys one application object per pass. Returns the exit code.
int RunProgram(const std::vector<std::string>& arguments);

}
