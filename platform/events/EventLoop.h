#pragma once

#include "platform/events/MessageTarget.h"
#include "platform/events/Messages.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// What feeds the queue from outside the program (the GUI toolkit's input and paint events).
class SystemEvents {
public:
    virtual ~SystemEvents() = default;
    // Delivers whatever input is waiting. With a wait, blocks until input arrives or waitMs
    // passes (no value: until input arrives).
    virtual void pump(bool wait, std::optional<std::uint32_t> waitMs) = 0;
    // Shows what the windows drew since the last call.
    virtual void present() = 0;
};

enum class PeekMode { Remove, Keep };

// The program's one message queue: posted messages first, then timer messages, made only
// when nothing posted waits and at most one per timer. Single-threaded by design.
class EventLoop {
public:
    using Clock = std::function<std::uint32_t()>;
    static constexpr std::uint32_t TimerGranularityMs = 16;

    static EventLoop& current();

    void post(MessageTarget* target, std::uint32_t id, WParam wParam = 0, LParam lParam = 0);
    void postQuit(int exitCode = 0);

    // Takes the next message without waiting for one; an empty queue yields until the next
    // timer falls due or input arrives, never longer.
    bool peek(Message& out, PeekMode mode = PeekMode::Remove);
    // Waits for the next message; false when it is WM_QUIT.
    bool get(Message& out);
    // Returns once a message is in the queue, without taking it.
    void waitMessage();
    LResult dispatch(const Message& message);

    void setTimer(MessageTarget* target, unsigned id, std::uint32_t periodMs,
        FirstTimerMessage first = FirstTimerMessage::AfterPeriod);
    void killTimer(MessageTarget* target, unsigned id);
    bool hasTimer(const MessageTarget* target, unsigned id) const;
    std::optional<std::uint32_t> timerPeriod(const MessageTarget* target, unsigned id) const;

    // Drops the queued messages and timers of a target that is going away.
    void forget(const MessageTarget* target);
    // Deletes the target once the message being dispatched has been handled.
    void deleteLater(std::unique_ptr<MessageTarget> target);

    bool hasPosted() const { return !posted_.empty(); }
    std::size_t postedCount() const { return posted_.size(); }
    int exitCode() const { return exitCode_; }

    void setSystemEvents(SystemEvents* events) { events_ = events; }
    SystemEvents* systemEvents() const { return events_; }
    void setClock(Clock clock);
    std::uint32_t now() const { return clock_(); }

    // Clears every queued message and timer; for a fresh start between test cases.
    void reset();

private:
    struct Timer {
        MessageTarget* target;
        unsigned id;
        std::uint32_t period;
        std::uint32_t due;
    };

    bool takePosted(Message& out, PeekMode mode);
    bool takeDueTimer(Message& out, PeekMode mode);
    std::optional<std::uint32_t> msUntilNextTimer() const;
    bool timerDue() const;
    void pump(bool wait, std::optional<std::uint32_t> waitMs);
    // Marks a message taken out of the queue; true, for the peek to return.
    bool taken(PeekMode mode);
    void collectGarbage();

    std::deque<Message> posted_;
    std::vector<Timer> timers_;
    std::vector<std::unique_ptr<MessageTarget>> graveyard_;
    SystemEvents* events_ = nullptr;
    Clock clock_;
    int exitCode_ = 0;
    int dispatchDepth_ = 0;
    bool pumpFresh_ = false; // pumped since the last message taken and the last present
};

}
