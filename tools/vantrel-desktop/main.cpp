// vantrel-desktop: the desktop's Screen Saver panel.
#include "tools/vantrel-desktop/ScreenSaverPanel.h"

#include "platform/windows/Application.h"
#include "platform/windows/GuiSession.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// Leaves the event loop to the base class and supplies only the main window, through the
// `initMainWindow` hook.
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
    // Arguments are dealt with before the GUI session is created, so help and usage errors don't
    // depend on a working display. Only the first argument is looked at.
    if (argc > 1) {
        if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
            std::fputs("Usage: vantrel-desktop\n"
                       "The Screen Saver panel: chooses the saver vantrel-idle starts when the desktop has\n"
                       "been idle, and its delay; previews, tests and sets up the chosen saver.\n",
                       stdout);
            return 0;
        }
        std::fprintf(stderr, "vantrel-desktop: unknown argument %s\nTry 'vantrel-desktop --help' for more information.\n",
                     argv[1]);
        return 2;
    }
    // The session is declared first, so it outlives the application, which is destroyed before it.
    platform::GuiSession session;
    PanelApplication application;
    return application.run();
}

}

int main(int argc, char** argv)
{
    // The last resort: whatever goes wrong ends in one line, never in an abort.
    try {
        // Returning from inside the try block covers the session's start-up too; an exception from
        // there becomes one line and exit code 1, while a bad argument gives 2.
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantrel-desktop: %s\n", error.what());
        return 1;
    }
}
