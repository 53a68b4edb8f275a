#include "platform/events/EventLoop.h"

#include "platform/system/TickCount.h"

#include <algorithm>

namespace platform {

namespace {

std::uint32_t roundedPeriod(std::uint32_t ms)
{
    // Timers fire on whole platform ticks, as a modern system fires a 1 ms timer ~64 times a second.
    const auto g = EventLoop::TimerGranularityMs;
    return std::max<std::uint32_t>(g, (ms + g - 1) / g * g);
}

bool reached(std::uint32_t now, std::uint32_t due) { return std::int32_t(now - due) >= 0; }

}

EventLoop& EventLoop::current()
{
    static EventLoop loop;
    if (!loop.clock_)
        loop.clock_ = tickCount;
    return loop;
}

void EventLoop::setClock(Clock clock) { clock_ = clock ? std::move(clock) : Clock(tickCount); }

void EventLoop::post(MessageTarget* target, std::uint32_t id, WParam wParam, LParam lParam)
{
    posted_.push_back({target, id, wParam, lParam});
}

void EventLoop::postQuit(int exitCode)
{
    exitCode_ = exitCode;
    posted_.push_back({nullptr, WM_QUIT, WParam(exitCode), 0});
}

bool EventLoop::takePosted(Message& out, PeekMode mode)
{
    if (posted_.empty())
        return false;
    out = posted_.front();
    if (mode == PeekMode::Remove)
        posted_.pop_front();
    return true;
}

bool EventLoop::takeDueTimer(Message& out, PeekMode mode)
{
    const auto now = clock_();
    // The timer that has waited longest goes first, so a short period cannot starve a long one.
    Timer* next = nullptr;
    for (auto& timer : timers_) {
        if (reached(now, timer.due) && (!next || std::int32_t(timer.due - next->due) < 0))
            next = &timer;
    }
    if (!next)
        return false;
    out = {next->target, WM_TIMER, WParam(next->id), 0};
    if (mode == PeekMode::Remove) {
        // One pending message per timer: the next one is due a period after this one is taken.
        next->due += next->period;
        if (reached(now, next->due))
            next->due = now + next->period;
    }
    return true;
}

std::optional<std::uint32_t> EventLoop::msUntilNextTimer() const
{
    std::optional<std::uint32_t> wait;
    const auto now = clock_();
    for (const auto& timer : timers_) {
        const std::int32_t left = std::int32_t(timer.due - now);
        const std::uint32_t ms = left > 0 ? std::uint32_t(left) : 0;
        if (!wait || ms < *wait)
            wait = ms;
    }
    return wait;
}

bool EventLoop::peek(Message& out, PeekMode mode)
{
    if (dispatchDepth_ == 0)
        collectGarbage();
    // Input goes before a due timer and among posted messages. What the last pump delivered is
    // in the queue already: until a message is taken or a picture presented (which the pump
    // settles), there is nothing new to ask for, and a steady animation wakes once a frame
    // instead of asking three times.
    if (events_ && !pumpFresh_ && (!posted_.empty() || timerDue()))
        pump(false, std::nullopt);
    if (takePosted(out, mode) || takeDueTimer(out, mode))
        return taken(mode);
    // Nothing to do: give the processor away until the next timer or input, never longer.
    if (events_) {
        events_->present();
        pumpFresh_ = false;
        const auto wait = msUntilNextTimer();
        if (!wait || *wait > 0)
            pump(true, wait);
        if (takePosted(out, mode))
            return taken(mode);
    }
    return false;
}

void EventLoop::pump(bool wait, std::optional<std::uint32_t> waitMs)
{
    events_->pump(wait, waitMs);
    pumpFresh_ = true;
}

bool EventLoop::taken(PeekMode mode)
{
    if (mode == PeekMode::Remove)
        pumpFresh_ = false;
    return true;
}

bool EventLoop::timerDue() const
{
    const auto now = clock_();
    return std::any_of(timers_.begin(), timers_.end(), [now](const Timer& t) { return reached(now, t.due); });
}

bool EventLoop::get(Message& out)
{
    while (!peek(out, PeekMode::Remove)) {
        if (!events_ && timers_.empty())
            return false; // nothing could ever arrive
    }
    return out.id != WM_QUIT;
}

void EventLoop::waitMessage()
{
    Message ignored;
    while (!peek(ignored, PeekMode::Keep)) {
        if (!events_ && timers_.empty())
            return;
    }
}

LResult EventLoop::dispatch(const Message& message)
{
    if (!message.target)
        return 0;
    ++dispatchDepth_;
    const LResult result = message.target->windowProc(message);
    --dispatchDepth_;
    if (dispatchDepth_ == 0)
        collectGarbage();
    return result;
}

void EventLoop::setTimer(MessageTarget* target, unsigned id, std::uint32_t periodMs, FirstTimerMessage first)
{
    const auto period = roundedPeriod(periodMs);
    const auto due = clock_() + (first == FirstTimerMessage::AtOnce ? 0 : period);
    for (auto& timer : timers_) {
        if (timer.target == target && timer.id == id) {
            timer.period = period;
            timer.due = due;
            return;
        }
    }
    timers_.push_back({target, id, period, due});
}

void EventLoop::killTimer(MessageTarget* target, unsigned id)
{
    std::erase_if(timers_, [&](const Timer& t) { return t.target == target && t.id == id; });
}

bool EventLoop::hasTimer(const MessageTarget* target, unsigned id) const
{
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.target == target && t.id == id; });
}

std::optional<std::uint32_t> EventLoop::timerPeriod(const MessageTarget* target, unsigned id) const
{
    for (const auto& t : timers_) {
        if (t.target == target && t.id == id)
            return t.period;
    }
    return std::nullopt;
}

void EventLoop::forget(const MessageTarget* target)
{
    std::erase_if(posted_, [&](const Message& m) { return m.target == target; });
    std::erase_if(timers_, [&](const Timer& t) { return t.target == target; });
}

void EventLoop::deleteLater(std::unique_ptr<MessageTarget> target)
{
    if (!target)
        return;
    // Never at once: the target may be deep inside one of its own handlers.
    graveyard_.push_back(std::move(target));
}

void EventLoop::collectGarbage()
{
    // A destructor may post or destroy more; take the list first.
    while (!graveyard_.empty()) {
        auto dead = std::move(graveyard_);
        graveyard_.clear();
        dead.clear();
    }
}

void EventLoop::reset()
{
    posted_.clear();
    timers_.clear();
    collectGarbage();
    exitCode_ = 0;
    pumpFresh_ = false;
}

}
