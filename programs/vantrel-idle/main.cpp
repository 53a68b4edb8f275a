// vantrel-idle: starts the chosen screen saver when the desktop has been idle.
#include "programs/vantrel-idle/IdleSource.h"
#include "programs/vantrel-idle/IdleWatcher.h"
#include "programs/vantrel-idle/SessionCheck.h"

#include "core/ProgramAnswers.h"
#include "platform/desktop/ScreenSaverService.h"
#include "platform/events/ServiceLoop.h"
#include "platform/system/ApplicationName.h"
#include "platform/system/File.h"
#include "platform/system/InstanceLock.h"
#include "platform/desktop/ServerScreenSaver.h"
#include "platform/events/DescriptorWatch.h"
#include "platform/wayland/Compositor.h"
#include "platform/wayland/IdleWatch.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr int ExitRefused = 1;

constexpr const char* HelpText =
    "Usage: vantrel-idle\n"
    "Starts the screen saver chosen in vantrel-desktop when the desktop has been idle for the\n"
    "chosen delay, as the X server's screen-saver timer or, in a Wayland session, the\n"
    "compositor's idle timer tells, and serves org.freedesktop.ScreenSaver on the session bus\n"
    "when no other program does. One runs per display and user; stop it with SIGTERM.\n"
    "\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n";

int refuse(const std::string& message)
{
    std::fprintf(stderr, "vantrel-idle: %s\n", message.c_str());
    return ExitRefused;
}

// In a Wayland session: the compositor sees all input, and its idle timer starts the saver.
int watchCompositor(std::unique_ptr<platform::wayland::Compositor> compositor, const std::string& name)
{
    const auto& offers = compositor->offers();
    if (auto refusal = vantrel::idle::RefusalForCompositor(name, offers.idleNotify, offers.kdeIdle))
        return refuse(*refusal);

    platform::ServiceLoop loop;
    // One watcher per compositor and user, as per X display.
    const auto lock = platform::InstanceLock::take(platform::programPath(), name);
    if (lock && lock->previousInstance())
        return refuse("another vantrel-idle already watches the Wayland display " + name);

    auto timer = platform::wayland::IdleWatch::open(*compositor);
    if (!timer)
        return refuse("the Wayland compositor at " + name + " has no seat whose idle time could be watched");
    platform::DescriptorWatch events(compositor->descriptor(), [&] {
        if (compositor->dispatch() && compositor->alive())
            return;
        events.setEnabled(false);
        std::fprintf(stderr, "vantrel-idle: the connection to the Wayland compositor at %s was lost\n", name.c_str());
        loop.quit(ExitRefused);
    });

    platform::ScreenSaverService service;
    const bool serving = service.start() == platform::ScreenSaverService::Start::Serving;

    const auto idle = vantrel::idle::IdleSourceOf(*timer);
    vantrel::idle::IdleWatcher watcher(*idle, serving ? &service : nullptr);
    return loop.run();
}

int run(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto answered = vantrel::AnswerToolWithoutArguments("vantrel-idle", arguments, HelpText))
        return *answered;
    platform::setApplicationName("vantrel-idle");
    // A compositor that answers at WAYLAND_DISPLAY keeps the idle time; otherwise the X server.
    if (auto compositor = platform::wayland::Compositor::connect())
        return watchCompositor(std::move(compositor), std::getenv("WAYLAND_DISPLAY"));
    if (auto refusal = vantrel::idle::RefusalForSession(std::getenv("WAYLAND_DISPLAY"),
                                                        std::getenv("XDG_SESSION_TYPE"), std::getenv("DISPLAY")))
        return refuse(*refusal);

    platform::ServiceLoop loop;

    const std::string display = platform::ServerScreenSaver::canonicalDisplayName(std::getenv("DISPLAY"));
    // One watcher per display and user: the lock lives in the user's own folder.
    // Without a usable lock it watches all the same, as the first watcher.
    const auto lock = platform::InstanceLock::take(platform::programPath(), display);
    if (lock && lock->previousInstance())
        return refuse("another vantrel-idle already watches display " + display);

    auto opened = platform::ServerScreenSaver::open();
    using Failure = platform::ServerScreenSaver::Failure;
    switch (opened.failure) {
    case Failure::None: break;
    case Failure::NoDisplay: return refuse("cannot open the X display " + display);
    case Failure::NoExtension:
        return refuse("the X server of display " + display + " has no MIT-SCREEN-SAVER extension");
    case Failure::AnotherSaver:
        return refuse(opened.detail + " already is the screen saver of display " + display + "; stop it first");
    }
    platform::ServerScreenSaver& server = *opened.saver;
    server.onConnectionLost = [&loop, display] {
        std::fprintf(stderr, "vantrel-idle: the connection to the X display %s was lost\n", display.c_str());
        loop.quit(ExitRefused);
    };

    // Where a desktop already serves the bus's screen-saver name, its inhibitions reach the
    // server's timer without us.
    platform::ScreenSaverService service;
    const bool serving = service.start() == platform::ScreenSaverService::Start::Serving;

    const auto idle = vantrel::idle::IdleSourceOf(server);
    vantrel::idle::IdleWatcher watcher(*idle, serving ? &service : nullptr);
    return loop.run();
}

}

int main(int argc, char** argv)
{
    // The last resort: whatever goes wrong ends in one line, with what the watcher holds given
    // back on the way out, never in an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        return refuse(error.what());
    }
}
