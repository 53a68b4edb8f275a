#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::wayland {

class Compositor;

// The compositor's own idle timer: ext-idle-notify-v1 where offered, else org_kde_kwin_idle.
// The compositor sees all input, so it alone can tell when the desktop is idle; it says so
// once the timeout has passed with no input (onStateChanged(true)), and when input comes again
// (false). Holding it off (suspend) or counting activity (resetIdle) starts the timer afresh.
class IdleWatch {
public:
    // Watches the compositor's first seat; none when it offers neither protocol, or no seat.
    // The compositor must outlive the watch.
    static std::unique_ptr<IdleWatch> open(Compositor& compositor);
    ~IdleWatch();
    IdleWatch(const IdleWatch&) = delete;
    IdleWatch& operator=(const IdleWatch&) = delete;

    // Which protocol it speaks, by its Wayland name.
    const std::string& protocol() const { return protocol_; }

    // The idle time before the compositor says the desktop is idle, in seconds; 0: never.
    void setTimeout(int seconds);
    int timeout() const { return timeoutSeconds_; }
    // Keeps the idle state from coming while suspended; the time counts again from the end.
    void suspend(bool suspended);
    // Counts as user activity: the idle time starts again, an idle state ends.
    void resetIdle();
    bool isIdle() const { return idle_; }
    // Takes everything the compositor has said up to now (one round trip).
    void catchUp();

    // The compositor says the desktop is idle (true) or in use again (false).
    std::function<void(bool idle)> onStateChanged;

    struct Timer;
    void changed(bool idle); // from the protocol's events

private:
    IdleWatch(Compositor& compositor, std::string protocol);
    void rearm();

    Compositor& compositor_;
    std::string protocol_;
    std::unique_ptr<Timer> timer_;
    int timeoutSeconds_ = 0;
    bool suspended_ = false;
    bool idle_ = false;
};

}
