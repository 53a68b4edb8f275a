#include "platform/system/SessionBus.h"

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace platform {

void SessionBus::neverLaunch()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0)
        return; // the bus library finds this one by itself
    // An address of a kind the bus library does not know: connecting fails at once, and an
    // address that is set is never replaced by a launched bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}
