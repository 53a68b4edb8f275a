#pragma once

#include "platform/windows/Application.h"

#include <cstdint>

namespace saverkit {

// A main window that the idle action can drive.
class IdleDriven {
public:
    virtual ~IdleDriven() = default;
    virtual void Tick() = 0;
};

// An application whose message loop never waits: it takes and dispatches messages while there
// are any, and offers every empty pass to IdleAction, which can drive the main window's Tick.
class IdleApplication : public platform::Application {
public:
    // `tickInterval`: 0, the window's timer drives the Tick; N > 0, every (N+1)-th empty pass does.
    IdleApplication(std::string name, const std::int16_t& tickInterval);

    bool idleSuspended = false;
    std::int16_t idleCount = 0;

protected:
    void messageLoop() override;
    virtual void IdleAction();

private:
    const std::int16_t& tickInterval_;
};

}
