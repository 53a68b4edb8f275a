#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// What every program says about itself and about a command line it cannot use, in one form.

// The exit code of a bad command line, for every program.
constexpr int ExitUsage = 2;

// "NAME (Vantrel) VERSION": one version for every program, the project's.
std::string VersionText(const std::string& program);

// "NAME: MESSAGE", then a line that points at NAME --help.
std::string UsageErrorText(const std::string& program, const std::string& message);

// Writes the usage error to standard error; returns ExitUsage.
int ReportUsageError(const std::string& program, const std::string& message);

// For a tool whose first argument is exactly --help, -h or --version: writes `help` or the
// version to standard output and gives the exit code 0; for any other command line, nothing.
std::optional<int> AnswerAboutTool(const std::string& program, const std::vector<std::string>& arguments,
                                   const char* help);

// For a tool that takes no arguments: AnswerAboutTool's answer, else for any argument the usage
// error naming the first; for none, nothing, and the tool runs.
std::optional<int> AnswerToolWithoutArguments(const std::string& program, const std::vector<std::string>& arguments,
                                              const char* help);

}
