#pragma once

#include "saverfile/SaverFileLayout.h"

#include <string>

namespace vantrel {

// The start-up reading of the saver's own file: the config block, the password entry, the
// description and the saver's own settings, into the program-wide state. A failure to open or
// read the file says why in `error`; the program then ends with the run-time error report,
// there is no fallback.
bool TryReadSaverFile(const SaverFileLayout& layout, SaverFileError& error);

// The run-time error report: the error number, the saver file and why it could not be read, on
// standard error. Returns the exit code the program ends with.
int ReportRunTimeError(const std::string& path, const SaverFileError& error);

}
