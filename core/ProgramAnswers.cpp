/*
 * Builds the version and usage texts and answers the command lines that need no real work. The
 * answering functions return an exit code when the program should stop with it, and an empty
 * optional when the caller should carry on.
 */
#include "core/ProgramAnswers.h"

#include <cstdio>

namespace vantrel {

std::string VersionText(const std::string& program) { return program + " (Vantrel) " VANTREL_VERSION "\n"; }

std::string UsageErrorText(const std::string& program, const std::string& message)
{
    return program + ": " + message + "\nTry '" + program + " --help' for more information.\n";
}

int ReportUsageError(const std::string& program, const std::string& message)
{
    std::fputs(UsageErrorText(program, message).c_str(), stderr);
    return ExitUsage;
}

std::optional<int> AnswerAboutTool(const std::string& program, const std::vector<std::string>& arguments,
                                   const char* help)
{
    if (arguments.empty())
        return std::nullopt;
    // Only the first argument is looked at: "--help x" prints the help, while "x --help" gets no
    // answer here.
    if (arguments[0] == "--help" || arguments[0] == "-h") {
        std::fputs(help, stdout);
        return 0;
    }
    if (arguments[0] == "--version") {
        std::fputs(VersionText(program).c_str(), stdout);
        return 0;
    }
    return std::nullopt;
}

std::optional<int> AnswerToolWithoutArguments(const std::string& program, const std::vector<std::string>& arguments,
                                              const char* help)
{
    // This comes first, or the check below would report --help itself as unknown.
    if (const auto answered = AnswerAboutTool(program, arguments, help))
        return answered;
    if (!arguments.empty())
        return ReportUsageError(program, "unknown argument '" + arguments[0] + "'");
    return std::nullopt;
}

}
