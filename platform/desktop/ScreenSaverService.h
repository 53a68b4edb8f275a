#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The desktop's screen-saver service on the session bus (org.freedesktop.ScreenSaver at
// /org/freedesktop/ScreenSaver and /ScreenSaver), through which browsers and players keep the
// saver away while they play. Each inhibition belongs to the bus connection that asked for it:
// only that caller can release it, and it goes when that caller leaves the bus.
class ScreenSaverService {
public:
    enum class Start {
        Serving,        // the name is ours
        ServedElsewhere, // another program serves it; we leave it to that one
        NoBus,          // no session bus to be reached
    };

    ScreenSaverService();
    ~ScreenSaverService();
    ScreenSaverService(const ScreenSaverService&) = delete;
    ScreenSaverService& operator=(const ScreenSaverService&) = delete;

    // Takes the name when nobody holds it. Make it after the loop that will serve it.
    Start start();
    bool inhibited() const;
    // What GetActive answers; ActiveChanged is sent when it changes.
    void setActive(bool active);

    // The first inhibition came (true) or the last one went (false).
    std::function<void(bool inhibited)> onInhibitedChanged;
    // SimulateUserActivity was called.
    std::function<void()> onUserActivity;

private:
    struct Bus;
    std::unique_ptr<Bus> bus_;
};

}
