#pragma once

#include "saverfile/SaverContent.h"
#include "saverfile/SaverFileLayout.h"

#include <optional>
#include <string>

namespace vantrel {

// The start-up reading of the saver's own file at `path`, laid out as `layout`: the config
// block, the password entry, the description and the saver's own settings. No value when the
// file cannot be opened or read, and `error` says why; the program then ends with the run-time
// error report, there is no fallback.
std::optional<SaverContent> ReadSaverFile(const std::string& path, const SaverFileLayout& layout, SaverFileError& error);

// The run-time error report: the error number, the saver file and why it could not be read, on
// standard error. Returns the exit code the program ends with.
int ReportRunTimeError(const std::string& path, const SaverFileError& error);

}
