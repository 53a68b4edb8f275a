#pragma once

#include "platform/events/Messages.h"

namespace platform {

// What the event loop delivers messages to. Windows derive from it; the loop knows nothing
// more of them than this.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    // The window procedure: handles one message and returns its result.
    virtual LResult windowProc(const Message& message) = 0;

protected:
    MessageTarget() = default;
    MessageTarget(const MessageTarget&) = default;
    MessageTarget& operator=(const MessageTarget&) = default;
};

}
