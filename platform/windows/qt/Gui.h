#pragma once

// The GUI toolkit behind the layer. Private to platform/.

#include "platform/events/EventLoop.h"
#include "platform/system/MonotonicClock.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

class Window;
class ToolkitWindows;

// Makes sure a Qt application exists and feeds its events to the program's queue.
class Gui : public SystemEvents {
public:
    static Gui& ensure();

    void pump(bool wait, std::optional<std::uint32_t> waitMs) override;
    void present() override;

    // Every window whose native exists, so the layer can present what each one drew.
    static void attach(Window* window);
    static void detach(Window* window);

private:
    Gui();
    // Wakes the loop `ms` from now. The timer keeps its period, so a loop that waits one period
    // at a time, as a steady animation does, never arms it again.
    void wakeIn(std::uint32_t ms);
    void stopWake();
    // Whether the toolkit has nothing to show, so that the loop may wait on the program's own
    // descriptors alone.
    bool toolkitIdle() const;
    void pumpToolkit(bool wait);
    static constexpr std::chrono::milliseconds ToolkitChoresPeriod{1000};
    ToolkitWindows* toolkitWindows_;
    QTimer wake_;
    bool wakeArmed_ = false; // the timer's own state, kept here: asking the toolkit costs a frame its code
    MonotonicClock::time_point nextWake_;
    std::vector<Window*> windows_;
    MonotonicClock::time_point lastToolkitPump_;
};

}
