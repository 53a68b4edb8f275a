#include "platform/desktop/qt/ScreenSaverBus.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace platform {

namespace {

bool fits(const QString& text)
{
    // A UTF-16 unit is at least one byte of UTF-8, so only a short text needs converting.
    return text.size() <= qsizetype(Inhibitions::MaxTextBytes)
        && text.toUtf8().size() <= qsizetype(Inhibitions::MaxTextBytes);
}

}

ScreenSaverBus::ScreenSaverBus(QDBusServiceWatcher& callers) : callers_(callers) {}

uint ScreenSaverBus::Inhibit(const QString& applicationName, const QString& reason)
{
    if (!fits(applicationName) || !fits(reason)) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("The application name and the reason may each be at most %1 bytes long")
                           .arg(Inhibitions::MaxTextBytes));
        return 0;
    }
    const QString caller = message().service();
    const auto request = inhibitions_.request(caller.toStdString());
    if (!request) {
        sendErrorReply(QDBusError::LimitsExceeded,
                       QStringLiteral("A caller may hold at most %1 inhibitions").arg(Inhibitions::MaxPerCaller));
        return 0;
    }
    // The watch first, then the question: a caller that leaves after the bus has answered that
    // it is there is then seen leaving, and one that left before is answered as gone.
    if (request->newCaller)
        callers_.addWatchedService(caller);
    setDelayedReply(true);
    const QDBusMessage call = message();
    const std::uint64_t ticket = request->ticket;
    auto* question = new QDBusPendingCallWatcher(
        connection().asyncCall(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"))
                                   << caller),
        this);
    connect(question, &QDBusPendingCallWatcher::finished, this,
            [this, call, ticket, applicationName](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                const QDBusPendingReply<bool> reply = *answer;
                settle(call, ticket, applicationName, reply.isValid() && reply.value());
            });
    return 0;
}

void ScreenSaverBus::settle(const QDBusMessage& call, std::uint64_t ticket, const QString& application,
                            bool callerPresent)
{
    const QString caller = call.service();
    const bool was = inhibited();
    std::optional<std::uint32_t> cookie;
    if (callerPresent)
        cookie = inhibitions_.confirm(caller.toStdString(), ticket, application.toStdString());
    if (!cookie) {
        inhibitions_.abandon(caller.toStdString(), ticket);
        forgetIfGone(caller);
    }
    // No longer inside the call: the service's own connection carries the answer.
    if (call.isReplyRequired())
        callers_.connection().send(cookie ? call.createReply(uint(*cookie))
                                 : call.createErrorReply(QDBusError::Failed, QStringLiteral("The caller has left the bus")));
    changed(was);
}

void ScreenSaverBus::UnInhibit(uint cookie)
{
    const QString caller = message().service();
    const bool was = inhibited();
    // Only the caller that holds an inhibition may end it: cookies are small numbers anyone
    // could guess.
    if (!inhibitions_.release(caller.toStdString(), cookie)) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such inhibition of this caller"));
        return;
    }
    forgetIfGone(caller);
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
    inhibitions_.dropCaller(caller.toStdString());
    callers_.removeWatchedService(caller);
    changed(was);
}

void ScreenSaverBus::forgetIfGone(const QString& caller)
{
    // A caller with nothing left is no longer watched, so watches do not pile up.
    if (!inhibitions_.knows(caller.toStdString()))
        callers_.removeWatchedService(caller);
}

void ScreenSaverBus::changed(bool wasInhibited)
{
    if (wasInhibited != inhibited() && onInhibitedChanged)
        onInhibitedChanged(inhibited());
}

}
