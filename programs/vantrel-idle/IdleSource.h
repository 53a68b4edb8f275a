#pragma once

#include <functional>
#include <memory>

namespace platform {
class ServerScreenSaver;
namespace wayland {
class IdleWatch;
}
}

namespace vantrel::idle {

// Whatever keeps the desktop's idle time, which sees all input: the X server's screen-saver
// timer in an X session, the compositor's idle timer in a Wayland one.
class IdleSource {
public:
    virtual ~IdleSource() = default;
    // The idle time before the desktop counts as idle, in seconds; 0: never.
    virtual void setTimeout(int seconds) = 0;
    // Keeps the desktop from counting as idle while suspended.
    virtual void suspend(bool suspended) = 0;
    // Counts as user activity: the idle time starts again.
    virtual void resetIdle() = 0;
    virtual bool isIdle() const = 0;
    // Takes the news up to now, so that isIdle() holds even for input a moment ago.
    virtual void catchUp() = 0;

    // The desktop has become idle (true) or is in use again (false).
    std::function<void(bool idle)> onStateChanged;
};

std::unique_ptr<IdleSource> IdleSourceOf(platform::ServerScreenSaver& server);
std::unique_ptr<IdleSource> IdleSourceOf(platform::wayland::IdleWatch& compositor);

}
