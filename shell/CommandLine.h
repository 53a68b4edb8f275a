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

// A first argument that asks about the program rather than for a run: exactly "--help" or
// "--version". Every other argument still runs the saver (or the dialog).
enum class InformationRequest { None, Help, Version };
InformationRequest InformationRequestFromArguments(const std::vector<std::string>& arguments);

// What --help prints, for the program file `name`.
std::string HelpText(const std::string& name);

}
