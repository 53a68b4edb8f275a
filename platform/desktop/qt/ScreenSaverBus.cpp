#include "platform/desktop/qt/ScreenSaverBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>

namespace platform {

ScreenSaverBus::ScreenSaverBus(QDBusServiceWatcher& callers) : callers_(callers) {}

uint ScreenSaverBus::Inhibit(const QString& applicationName, const QString&)
{
    const bool was = inhibited();
    const QString caller = message().service();
    std::uint32_t cookie = nextCookie_++;
    if (cookie == 0)
        cookie = nextCookie_++; // 0 is no cookie to a caller
    inhibitions_[cookie] = {caller, applicationName};
    if (!callers_.watchedServices().contains(caller))
        callers_.addWatchedService(caller);
    changed(was);
    return cookie;
}

void ScreenSaverBus::UnInhibit(uint cookie)
{
    const auto found = inhibitions_.find(cookie);
    // Only the caller that holds an inhibition may end it: cookies are small numbers anyone
    // could guess.
    if (found == inhibitions_.end() || found->second.caller != message().service()) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such inhibition of this caller"));
        return;
    }
    const bool was = inhibited();
    inhibitions_.erase(found);
    changed(was);
}

bool ScreenSaverBus::GetActive() { return active_; }

void ScreenSaverBus::SimulateUserActivity()
{
    if (onUserActivity)
        onUserActivity();
}

void ScreenSaverBus::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    Q_EMIT ActiveChanged(active);
}

void ScreenSaverBus::dropCaller(const QString& caller)
{
    const bool was = inhibited();
    std::erase_if(inhibitions_, [&](const auto& entry) { return entry.second.caller == caller; });
    callers_.removeWatchedService(caller);
    changed(was);
}

void ScreenSaverBus::changed(bool wasInhibited)
{
    if (wasInhibited != inhibited() && onInhibitedChanged)
        onInhibitedChanged(inhibited());
}

}
