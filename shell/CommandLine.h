#pragma once

#include "core/Vocabulary.h"

#include <string>
#include <vector>

namespace vantrel {

// The arguments as the system sees its one command line: the runs of characters above code 32.
std::vector<std::string> ArgumentRuns(const std::vector<std::string>& arguments);

// The first argument of a command line: the first run of characters above code 32.
std::string FirstArgument(const std::vector<std::string>& arguments);

// Exactly "/c" or "-c" asks for the configuration dialog; anything else runs the saver.
RunMode RunModeFromArguments(const std::vector<std::string>& arguments);

}
