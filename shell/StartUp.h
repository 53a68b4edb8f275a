#pragma once

#include <string>
#include <vector>

namespace vantrel {

// The program: reads its own file and settings once, then builds, runs and destroys one
// application object per pass, each over the same content. Returns the exit code.
int RunProgram(const std::vector<std::string>& arguments);

// The program file's name without its folder, as messages on standard error begin.
std::string ProgramName();

}
