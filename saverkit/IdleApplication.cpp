/*
 * Runs the application by polling: a pass handles one message or, when the queue is empty, gives
 * the idle action a turn.
 */
#include "saverkit/IdleApplication.h"

#include "platform/events/EventLoop.h"

namespace saverkit {

using namespace platform;

// The interval is held by reference, so the caller's variable must outlive this object, and
// changes to it take effect while the loop runs.
IdleApplication::IdleApplication(std::string name, const std::int16_t& tickInterval)
    : Application(std::move(name)), tickInterval_(tickInterval)
{
}

void IdleApplication::messageLoop()
{
    auto& loop = EventLoop::current();
    for (;;) {
        Message message;
        // The peek yields while the queue is empty, so an idle saver costs no processor time.
        if (loop.peek(message, PeekMode::Remove)) {
            if (message.id == WM_QUIT)
                return;
            if (!processAppMessage(message))
                loop.dispatch(message);
        } else {
            IdleAction();
        }
    }
}

void IdleApplication::IdleAction()
{
    if (tickInterval_ == 0 || idleSuspended)
        return;
    auto* window = dynamic_cast<IdleDriven*>(mainWindow());
    if (!window)
        return;
    ++idleCount;
    // With an interval of 2, the third empty pass ticks.
    if (idleCount > tickInterval_) {
        idleCount = 0;
        window->Tick();
    }
}

}
