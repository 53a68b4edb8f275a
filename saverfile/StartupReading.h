#pragma once

#include "saverfile/SaverFileLayout.h"

#include <string>

namespace vantrel {

// The start-up reading of the saver's own file: the config block, the password entry, the
// description and the saver's own settings, into the program-wide state. Any failure to open
// or read the file stops the program with the run-time error report; there is no fallback.
void ReadSaverFile(const SaverFileLayout& layout);

// The same reading, reporting a failure instead of ending the program (for the report and tests).
bool TryReadSaverFile(const SaverFileLayout& layout, SaverFileError& error);

// The run-time error report: the error number, the saver file and why it could not be read, on
// standard error; then exit.
[[noreturn]] void FatalRunTimeError(const std::string& path, const SaverFileError& error);

}
