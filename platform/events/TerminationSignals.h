#pragma once

#include <functional>

namespace platform {

// SIGTERM, SIGINT and SIGHUP as a request to end the program in order. The signal handler
// only notes the signal; the action runs on the program's one thread, between messages, as
// soon as the GUI toolkit waits or pumps (at once when it is already waiting).
class TerminationSignals {
public:
    static void install(std::function<void()> action);
    // Connects the note to the GUI toolkit's event loop; the layer calls it once the toolkit
    // exists. A signal that came before runs the action at the first pump.
    static void watchInEventLoop();
};

}
