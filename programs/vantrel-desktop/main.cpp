// vantrel-desktop: the desktop's Screen Saver panel.
#include "programs/vantrel-desktop/ScreenSaverPanel.h"

#include "core/ProgramAnswers.h"
#include "platform/system/ApplicationName.h"
#include "platform/windows/Application.h"
#include "platform/windows/GuiSession.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr const char* HelpText =
    "Usage: vantrel-desktop\n"
    "The Screen Saver panel: chooses the saver vantrel-idle starts when the desktop has\n"
    "been idle, and its delay; previews, tests and sets up the chosen saver.\n"
    "\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n";

// Supplies the panel as the application's main window, with its companion programs looked up at
// the moment the window is made.
class PanelApplication : public platform::Application {
public:
    PanelApplication() : Application("vantrel-desktop") {}

protected:
    std::unique_ptr<platform::Window> initMainWindow() override
    {
        return std::make_unique<vantrel::desktop::ScreenSaverPanel>(vantrel::desktop::PanelPrograms::besidePanel());
    }
};

int run(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Comes before the GUI session is created, so an invocation answered here, such as --help,
    // needs no display. A value is the exit status; an empty result means the panel should open.
    if (const auto answered = vantrel::AnswerToolWithoutArguments("vantrel-desktop", arguments, HelpText))
        return *answered;
    platform::setApplicationName("vantrel-desktop");
    // Declared before the application, so it is destroyed after it.
    platform::GuiSession session;
    PanelApplication application;
    return application.run();
}

}

int main(int argc, char** argv)
{
    // The last resort: whatever goes wrong ends in one line, never in an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        // By now the stack has unwound, so the session and the application in run() are already
        // destroyed when the line is printed.
        std::fprintf(stderr, "vantrel-desktop: %s\n", error.what());
        return 1;
    }
}
