#include "platform/events/TerminationSignals.h"

#include "platform/events/DescriptorWatch.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

int notePipe[2] = {-1, -1};
std::function<void()>& action()
{
    static std::function<void()> stored;
    return stored;
}

void noteSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(notePipe[1], &byte, 1);
    errno = saved;
}

void drainAndAct()
{
    char bytes[64];
    while (::read(notePipe[0], bytes, sizeof bytes) > 0) {
    }
    if (action())
        action()();
}

}

void TerminationSignals::install(std::function<void()> onRequest)
{
    action() = std::move(onRequest);
    if (notePipe[0] < 0 && ::pipe2(notePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // no pipe, no note: the signals keep their default, which ends the program too
    struct sigaction handling = {};
    handling.sa_handler = noteSignal;
    handling.sa_flags = SA_RESTART;
    sigemptyset(&handling.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &handling, nullptr);
    // Lives as long as the process: the note may come at any time. A toolkit started anew since
    // the last install hears of it too.
    static DescriptorWatch* watch = new DescriptorWatch(notePipe[0], [] { drainAndAct(); });
    (void)watch;
    DescriptorWatch::joinToolkit();
}

}
