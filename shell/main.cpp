#include "platform/system/ApplicationName.h"
#include "shell/StartUp.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    platform::setApplicationName("vantrel");
    // The last resort: whatever goes wrong ends in one line and exit 1, with every window, grab
    // and file given back on the way out, never in an abort.
    try {
        return vantrel::RunProgram(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", vantrel::ProgramName().c_str(), error.what());
        return 1;
    }
}
