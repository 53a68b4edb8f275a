#include "shell/CommandLine.h"

namespace vantrel {

std::vector<std::string> ArgumentRuns(const std::vector<std::string>& arguments)
{
    // The system sees one command line; blanks, tabs and control characters separate arguments.
    std::string line;
    for (const auto& argument : arguments) {
        line += argument;
        line += ' ';
    }
    std::vector<std::string> runs;
    std::size_t at = 0;
    for (;;) {
        while (at < line.size() && static_cast<unsigned char>(line[at]) <= 32)
            ++at;
        if (at == line.size())
            return runs;
        const std::size_t begin = at;
        while (at < line.size() && static_cast<unsigned char>(line[at]) > 32)
            ++at;
        runs.push_back(line.substr(begin, at - begin));
    }
}

std::string FirstArgument(const std::vector<std::string>& arguments)
{
    const auto runs = ArgumentRuns(arguments);
    return runs.empty() ? std::string() : runs.front();
}

RunMode RunModeFromArguments(const std::vector<std::string>& arguments)
{
    const std::string first = FirstArgument(arguments);
    return first == "/c" || first == "-c" ? RunMode::Configure : RunMode::ShowSaver;
}

}
