#include "shell/CommandLine.h"

namespace vantrel {

std::string FirstArgument(const std::vector<std::string>& arguments)
{
    // The system sees one command line; blanks, tabs and control characters separate arguments.
    std::string line;
    for (const auto& argument : arguments) {
        line += argument;
        line += ' ';
    }
    std::size_t begin = 0;
    while (begin < line.size() && static_cast<unsigned char>(line[begin]) <= 32)
        ++begin;
    std::size_t end = begin;
    while (end < line.size() && static_cast<unsigned char>(line[end]) > 32)
        ++end;
    return line.substr(begin, end - begin);
}

RunMode RunModeFromArguments(const std::vector<std::string>& arguments)
{
    const std::string first = FirstArgument(arguments);
    return first == "/c" || first == "-c" ? RunMode::Configure : RunMode::ShowSaver;
}

}
