#pragma once

#include <functional>

namespace platform {

// SIGTERM, SIGINT and SIGHUP as a request to end the program in order. The signal handler
// only notes the signal; the action runs on the program's one thread, between messages, as
// soon as the program's loop waits or pumps (at once when it is already waiting).
class TerminationSignals {
public:
    // A signal that came before the loop first waits runs the action at its first pump.
    static void install(std::function<void()> action);
};

}
