/*
 * Runs a nested message loop on the program's shared EventLoop until the caller's condition holds
 * or a quit message arrives.
 */
#include "platform/events/DialogLoop.h"

#include "platform/events/EventLoop.h"

#include <QAbstractEventDispatcher>

namespace platform {

DialogLoop::End DialogLoop::run(const std::function<bool()>& finished)
{
    EventLoop& loop = EventLoop::current();
    while (!finished()) {
        Message message;
        if (!loop.peek(message, PeekMode::Remove))
            continue; // the peek has already yielded until a timer or input was due
        if (message.id == WM_QUIT) {
            // wParam carries the exit code, so the outer loop gets the same one.
            loop.postQuit(int(message.wParam));
            return End::Quit;
        }
        loop.dispatch(message);
    }
    return End::Finished;
}

void DialogLoop::wake()
{
    // Without a dispatcher there is nothing to wake.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

}
