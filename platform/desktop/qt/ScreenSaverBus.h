#pragma once

// The bus object of ScreenSaverService. Private to the platform layer.

#include "platform/desktop/Inhibitions.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QDBusServiceWatcher;

namespace platform {

class ScreenSaverBus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit ScreenSaverBus(QDBusServiceWatcher& callers);

    bool inhibited() const { return inhibitions_.inhibited(); }
    void setActive(bool active);
    // A caller left the bus: its inhibitions go with it.
    void dropCaller(const QString& caller);

    std::function<void(bool)> onInhibitedChanged;
    std::function<void()> onUserActivity;

public Q_SLOTS:
    // Answered once the bus has said the caller is still there (no call here waits on the bus).
    uint Inhibit(const QString& applicationName, const QString& reason);
    void UnInhibit(uint cookie);
    bool GetActive();
    void SimulateUserActivity();

Q_SIGNALS:
    void ActiveChanged(bool active);

private:
    void settle(const QDBusMessage& call, std::uint64_t ticket, const QString& application, bool callerPresent);
    void forgetIfGone(const QString& caller);
    void changed(bool wasInhibited);

    QDBusServiceWatcher& callers_;
    Inhibitions inhibitions_;
    bool active_ = false;
};

}
