#pragma once

namespace platform {

// The desktop's session bus, as far as programs that need none of it are concerned.
class SessionBus {
public:
    // With no session bus to find (no address in the environment, no bus socket in the runtime
    // folder), keeps the toolkit from starting one: its bus daemon would outlive this program
    // for as long as the display lives. Call before the GUI starts.
    static void neverLaunch();
};

}
