#include "shell/StartUp.h"

#include "core/ProgramAnswers.h"
#include "platform/events/EventLoop.h"
#include "platform/events/TerminationSignals.h"
#include "platform/system/File.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/SessionBus.h"
#include "platform/windows/Application.h"
#include "platform/windows/GuiSession.h"
#include "platform/x11/HostWindow.h"
#include "saverfile/SaverFileLayout.h"
#include "saverfile/StartupReading.h"
#include "shell/CommandLine.h"
#include "shell/HostChoice.h"
#include "platform/windows/SaverScreenPath.h"
#include "shell/SaverApplication.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace vantrel {

namespace {

// Host arguments that name no usable window end the program before anything is shown; so
// does a display that cannot be opened, as it does everywhere else.
constexpr int BadHostExitCode = 2;
constexpr int NoDisplayExitCode = 1;
constexpr int CannotShowExitCode = 1;

int refuse(const std::string& problem, int exitCode = BadHostExitCode)
{
    std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), problem.c_str());
    return exitCode;
}

// A saver asked to stop by a signal (a host ending it, the user's kill) ends as if its window
// had closed, password or not: whoever may signal the process could kill it anyway.
void endOnSignal()
{
    platform::Application* application = platform::Application::current();
    if (application && application->mainWindow())
        application->mainWindow()->destroy();
    else
        platform::EventLoop::current().postQuit(0);
}

// The previous-instance indication for one saver run: held until the run ends.
void takeSaverLock(std::optional<platform::InstanceLock>& lock, const std::string& programPath)
{
    const char* display = std::getenv("DISPLAY");
    // The last run's lock goes first, or this run would find it held.
    lock.reset();
    auto taken = platform::InstanceLock::take(programPath, display ? display : "");
    if (!taken) {
        std::fprintf(stderr, "%s: no single-instance lock (%s); running without it\n", ProgramName().c_str(),
                     taken.error().message.c_str());
        return;
    }
    lock.emplace(taken.releaseValue());
}

}

std::string ProgramName()
{
    const std::string path = platform::programPath();
    return path.substr(path.find_last_of('/') + 1);
}

int RunProgram(const std::vector<std::string>& arguments)
{
    const std::string moduleFileName = platform::programPath();
    RunMode mode = RunModeFromArguments(arguments);

    // Asked about the program, it answers and runs nothing.
    switch (InformationRequestFromArguments(arguments)) {
    case InformationRequest::Help: std::fputs(HelpText(ProgramName()).c_str(), stdout); return 0;
    case InformationRequest::Version: std::fputs(VersionText(ProgramName()).c_str(), stdout); return 0;
    case InformationRequest::None: break;
    }

    HostChoice host;
    if (mode == RunMode::ShowSaver) {
        host = HostChoice::fromArguments(arguments, std::getenv("XSCREENSAVER_WINDOW"));
        if (!host.error.empty())
            return refuse(host.error);
        if (host.window) {
            const auto found = platform::HostWindow::lookUp(*host.window);
            if (found.problem != platform::HostWindow::Problem::None)
                return refuse(found.message,
                    found.problem == platform::HostWindow::Problem::NoDisplay ? NoDisplayExitCode : BadHostExitCode);
            platform::HostWindow::keepToolkitOffScreen(found.depth);
        }
        // In a Wayland session only the compositor can let a saver cover the screen and keep the
        // keys: where it offers no way, the saver says so rather than show a window others type
        // past.
        if (!host.window) {
            if (auto refusal = platform::SaverScreenPath::choose())
                return refuse(*refusal, CannotShowExitCode);
        }
        platform::TerminationSignals::install(endOnSignal);
        // The saver needs no session bus: none is started for it.
        platform::SessionBus::neverLaunch();
    }

    // Only saver runs count as instances, so that two savers never share a screen while an open
    // setup or maker keeps no saver away. A full-screen saver takes the lock at start and holds
    // it for its whole life; a setup takes it only for each test run. In a host's window the
    // host keeps one saver per monitor, and a preview runs beside the full-screen saver, so no
    // lock is taken there.
    std::optional<platform::InstanceLock> saverLock;
    const bool locks = !host.window;
    if (locks && mode == RunMode::ShowSaver)
        takeSaverLock(saverLock, moduleFileName);

    const auto layout = SaverFileLayout::readFrom(moduleFileName);
    if (!layout)
        return ReportRunTimeError(moduleFileName, layout.error());
    // What the saver shows, for the whole run: the file's own, then the maker's choices.
    SaverFileError error;
    std::optional<SaverContent> content = ReadSaverFile(moduleFileName, *layout, error);
    if (!content)
        return ReportRunTimeError(moduleFileName, error);
    PictureChoice picture;

    platform::GuiSession gui;
    do {
        // A test run holds the screen the way the configuration dialog chose before it ended.
        const bool testRun = mode == RunMode::TestSaver;
        if (locks && testRun)
            takeSaverLock(saverLock, moduleFileName);
        // Second-instance rule: a saver never starts while another saver of the same saver file
        // runs on the same display, so two never share a screen.
        if (inSaverSet(mode) && saverLock && saverLock->previousInstance()) {
            std::fprintf(stderr, "%s: this saver is already running on this display\n", ProgramName().c_str());
            return 0;
        }
        {
            SaverApplication application(*content, picture, mode, host.window);
            application.setShowCommand(platform::ShowCommand::Hide);
            const int code = application.run();
            // A saver that cannot show its window says so: an idle watcher must not count it as run.
            const platform::Window* window = application.mainWindow();
            if (code != 0 && window && !window->isCreated() && !window->createProblem().empty())
                return refuse(window->createProblem(), CannotShowExitCode);
            if (code != 0 && window && !window->isCreated() && !host.window)
                return refuse("cannot show the saver's window", CannotShowExitCode);
            if (code != 0 && host.window)
                return refuse("cannot draw inside the host window");
            mode = application.nextRunMode();
        }
        // The test run is over: a saver may start again while the setup is back on screen.
        if (testRun)
            saverLock.reset();
    } while (inRepeatSet(mode));
    return 0;
}

}
