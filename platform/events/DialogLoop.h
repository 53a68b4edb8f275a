#pragma once

#include <functional>

namespace platform {

// The loop a modal box runs: it keeps taking and dispatching every message of the program,
// so windows underneath go on (a saver keeps animating under a prompt), until the box is done.
class DialogLoop {
public:
    enum class End { Finished, Quit };

    // Runs until `finished()` is true. The program's quit message ends it at once; it is
    // posted again, so the loop outside ends too.
    static End run(const std::function<bool()>& finished);
    // Call when a box has finished from inside the toolkit's own event handling: the loop
    // would otherwise go on waiting for the next input before it looks again.
    static void wake();
};

}
