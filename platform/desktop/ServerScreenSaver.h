#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class DescriptorWatch;

// The X server's own screen-saver timer (the MIT-SCREEN-SAVER extension), with this program
// registered as the external saver: when the timer runs out the server covers the screen with
// a black window of ours and says so (onStateChanged(true)); input ends it (false). Because the
// server keeps the timer, `xset s off`, `xset s N` and a video player's suspension of the saver
// all hold without our help. Only one client of a display can be the external saver.
class ServerScreenSaver {
public:
    enum class Failure {
        None,
        NoDisplay,    // no X display to connect to
        NoExtension,  // the server lacks MIT-SCREEN-SAVER
        AnotherSaver, // another program already is the screen saver of this display
    };
    struct Opened {
        std::unique_ptr<ServerScreenSaver> saver; // null on failure
        Failure failure = Failure::None;
        std::string detail; // the display's name, or who the other saver is
    };

    // Connects to $DISPLAY and registers as the external saver. Make it after the loop that
    // will watch it.
    static Opened open();
    ~ServerScreenSaver();
    ServerScreenSaver(const ServerScreenSaver&) = delete;
    ServerScreenSaver& operator=(const ServerScreenSaver&) = delete;

    // "host:N" for the display connected to, the same however $DISPLAY spells it.
    const std::string& displayName() const { return displayName_; }
    static std::string canonicalDisplayName(const char* display);

    // The server's idle time before the saver comes, in seconds; 0: never.
    void setTimeout(int seconds);
    int timeout();
    // Keeps the saver from coming (counted per client by the server), or lets it come again.
    void suspend(bool suspended);
    // Counts as user activity: the idle time starts again, a saver that is on goes off.
    void resetIdle();
    bool isOn() const { return on_; }
    // Takes everything the server has said up to now (one round trip), so that isOn() holds
    // even for input that came a moment ago and whose news still waits on the connection.
    void catchUp();

    // The server says the saver is on (true) or off (false).
    std::function<void(bool on)> onStateChanged;
    // The connection to the X server is gone.
    std::function<void()> onConnectionLost;

private:
    struct Connection;
    explicit ServerScreenSaver(std::unique_ptr<Connection> connection);
    void takeEvents();

    std::unique_ptr<Connection> connection_;
    std::unique_ptr<DescriptorWatch> watch_;
    std::string displayName_;
    bool on_ = false;
};

}
