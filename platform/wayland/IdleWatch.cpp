/*
 * Has the compositor run an idle timer through one of two protocols and turns the events of either
 * into a single idle flag. open() binds the protocol's manager but starts no timer; setTimeout()
 * and suspend() do that through rearm(), which replaces the timer object. Events arrive while the
 * Compositor dispatches and end in changed(), which calls onStateChanged when the flag flips.
 */
#include "platform/wayland/IdleWatch.h"

#include "platform/wayland/Compositor.h"
#include "platform/wayland/Globals.h"

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

namespace platform::wayland {

// One timer object of the compositor's: either protocol's, for one timeout. The protocols keep
// no way to change a timeout, so a new one is asked for each time.
struct IdleWatch::Timer {
    // After a successful open() one of these two is set and the other is null; rearm() picks its
    // protocol by that.
    ext_idle_notifier_v1* notifier = nullptr;
    org_kde_kwin_idle* kdeIdle = nullptr;
    // At most one of these is set, and neither while the timeout is 0 or the watch is suspended.
    ext_idle_notification_v1* notification = nullptr;
    org_kde_kwin_idle_timeout* kdeTimeout = nullptr;

    void drop()
    {
        if (notification)
            ext_idle_notification_v1_destroy(notification);
        if (kdeTimeout)
            org_kde_kwin_idle_timeout_release(kdeTimeout);
        // Cleared so that a second drop(), such as the destructor's, destroys nothing twice and
        // resetIdle() sees that no timer runs.
        notification = nullptr;
        kdeTimeout = nullptr;
    }
    ~Timer()
    {
        drop();
        if (notifier)
            ext_idle_notifier_v1_destroy(notifier);
        if (kdeIdle)
            org_kde_kwin_idle_destroy(kdeIdle);
    }
};

namespace {

void idled(void* data, ext_idle_notification_v1*) { static_cast<IdleWatch*>(data)->changed(true); }
void resumed(void* data, ext_idle_notification_v1*) { static_cast<IdleWatch*>(data)->changed(false); }
constexpr ext_idle_notification_v1_listener NotificationListener{idled, resumed};

void kdeIdled(void* data, org_kde_kwin_idle_timeout*) { static_cast<IdleWatch*>(data)->changed(true); }
void kdeResumed(void* data, org_kde_kwin_idle_timeout*) { static_cast<IdleWatch*>(data)->changed(false); }
constexpr org_kde_kwin_idle_timeout_listener KdeListener{kdeIdled, kdeResumed};

// The protocols take the timeout in milliseconds, as a 32-bit count.
constexpr int LongestTimeoutSeconds = 0x7fffffff / 1000;

}

std::unique_ptr<IdleWatch> IdleWatch::open(Compositor& compositor)
{
    Compositor::Globals& g = compositor.globals();
    if (!g.seat)
        return nullptr;
    auto timer = std::make_unique<Timer>();
    std::string protocol;
    // The first protocol wins when both are offered. Either is bound at version 1, which any offer
    // covers.
    if (g.idleNotifyName) {
        timer->notifier = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(g.registry, g.idleNotifyName, &ext_idle_notifier_v1_interface, 1));
        protocol = ext_idle_notifier_v1_interface.name;
    } else if (g.kdeIdleName) {
        timer->kdeIdle = static_cast<org_kde_kwin_idle*>(
            wl_registry_bind(g.registry, g.kdeIdleName, &org_kde_kwin_idle_interface, 1));
        protocol = org_kde_kwin_idle_interface.name;
    } else {
        return nullptr;
    }
    std::unique_ptr<IdleWatch> watch(new IdleWatch(compositor, protocol));
    watch->timer_ = std::move(timer);
    compositor.flush();
    return watch;
}

IdleWatch::IdleWatch(Compositor& compositor, std::string protocol) : compositor_(compositor), protocol_(std::move(protocol)) {}

IdleWatch::~IdleWatch()
{
    // The timer goes first so that its destroy requests are among those the flush sends.
    timer_.reset();
    compositor_.flush();
}

void IdleWatch::changed(bool idle)
{
    if (idle == idle_)
        return;
    // Set before the callback, so a handler that asks isIdle() or calls setTimeout() finds the new
    // state.
    idle_ = idle;
    if (onStateChanged)
        onStateChanged(idle);
}

void IdleWatch::rearm()
{
    timer_->drop();
    wl_seat* seat = compositor_.globals().seat;
    if (timeoutSeconds_ > 0 && !suspended_) {
        const std::uint32_t ms = std::uint32_t(timeoutSeconds_) * 1000;
        if (timer_->notifier) {
            timer_->notification = ext_idle_notifier_v1_get_idle_notification(timer_->notifier, ms, seat);
            ext_idle_notification_v1_add_listener(timer_->notification, &NotificationListener, this);
        } else {
            timer_->kdeTimeout = org_kde_kwin_idle_get_idle_timeout(timer_->kdeIdle, seat, ms);
            org_kde_kwin_idle_timeout_add_listener(timer_->kdeTimeout, &KdeListener, this);
        }
    }
    compositor_.flush();
    // A new timer starts from activity: whatever idle state the old one told of is over.
    changed(false);
}

void IdleWatch::setTimeout(int seconds)
{
    // A negative timeout becomes 0, for which rearm() makes no timer. The upper limit is 2147483
    // seconds, or 2147483000 ms, just under 0x7fffffff.
    const int clamped = seconds < 0 ? 0 : (seconds > LongestTimeoutSeconds ? LongestTimeoutSeconds : seconds);
    // Setting the same timeout again does not start the count afresh.
    if (clamped == timeoutSeconds_)
        return;
    timeoutSeconds_ = clamped;
    rearm();
}

void IdleWatch::suspend(bool suspended)
{
    if (suspended == suspended_)
        return;
    // While suspended, setTimeout() still stores its value, and the rearm() at the end of the
    // suspension uses it.
    suspended_ = suspended;
    rearm();
}

void IdleWatch::resetIdle()
{
    // The KDE timer can be told of activity and lives on, so an idle flag falls when its resumed
    // event comes. The other protocol's timer is replaced, and rearm() clears the flag at once.
    if (timer_->kdeTimeout) {
        org_kde_kwin_idle_timeout_simulate_user_activity(timer_->kdeTimeout);
        compositor_.flush();
    } else if (timer_->notification) {
        rearm();
    }
}

// The answer is handled before this returns, so isIdle() is current afterwards and onStateChanged
// may have been called meanwhile.
void IdleWatch::catchUp() { compositor_.roundtrip(); }

}
