/*
 * Decides from the command line whether to configure, show the saver or print information, and
 * supplies the help text. Both decisions rest on the first run of characters alone, found by
 * joining the arguments into one line and splitting it again. Quoting is therefore lost: an
 * argument with blanks inside falls apart, and an empty one disappears.
 */
#include "shell/CommandLine.h"

namespace vantrel {

std::vector<std::string> ArgumentRuns(const std::vector<std::string>& arguments)
{
    // The system sees one command line; blanks, tabs and control characters separate arguments.
    std::string line;
    for (const auto& argument : arguments) {
        line += argument;
        // The added blank keeps neighbours apart: "/c" and "x" become "/c x " and not "/cx".
        line += ' ';
    }
    std::vector<std::string> runs;
    std::size_t at = 0;
    for (;;) {
        // Plain char may be signed, and a byte such as 0xE9 would then be negative and pass for a
        // separator. The cast makes it 233, part of the argument.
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
    // With no runs the result is empty, which matches no option, so the callers fall through to
    // ShowSaver and None.
    return runs.empty() ? std::string() : runs.front();
}

RunMode RunModeFromArguments(const std::vector<std::string>& arguments)
{
    const std::string first = FirstArgument(arguments);
    // The match is exact, case included: "/C" or "/c:1" shows the saver.
    return first == "/c" || first == "-c" ? RunMode::Configure : RunMode::ShowSaver;
}

InformationRequest InformationRequestFromArguments(const std::vector<std::string>& arguments)
{
    const std::string first = FirstArgument(arguments);
    if (first == "--help")
        return InformationRequest::Help;
    if (first == "--version")
        return InformationRequest::Version;
    return InformationRequest::None;
}

std::string HelpText(const std::string& name)
{
    // Of the options listed, --root and --window-id are not told apart by the functions above,
    // which answer ShowSaver and None for them.
    return "Usage: " + name + " [/c | -c | --root | --window-id ID | --help | --version]\n"
           "A bitmap screen saver. With no argument (or any other than these) it covers every\n"
           "screen and moves its picture about; a key, a mouse button or a mouse movement ends\n"
           "it, after the screen-saver password when protection is on.\n"
           "\n"
           "  /c, -c          the settings: for Vantrel itself the screen-saver maker, for a\n"
           "                  saver made with it the password settings\n"
           "  --root          draw inside the window XSCREENSAVER_WINDOW names (xscreensaver)\n"
           "  --window-id ID  draw inside the X window ID (a host's window, a preview)\n"
           "  --help          show this help and exit\n"
           "  --version       show the version and exit\n"
           "\n"
           "Settings live in CONTROL.INI in $VANTREL_WINDOWS_DIR, or else in\n"
           "${XDG_CONFIG_HOME:-$HOME/.config}/vantrel.\n";
}

}
