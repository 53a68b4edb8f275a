#pragma once

// The bus object of ScreenSaverService. Private to the platform layer.

#include <QDBusContext>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

class QDBusServiceWatcher;

namespace platform {

class ScreenSaverBus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit ScreenSaverBus(QDBusServiceWatcher& callers);

    bool inhibited() const { return !inhibitions_.empty(); }
    void setActive(bool active);
    // A caller left the bus: its inhibitions go with it.
    void dropCaller(const QString& caller);

    std::function<void(bool)> onInhibitedChanged;
    std::function<void()> onUserActivity;

public Q_SLOTS:
    uint Inhibit(const QString& applicationName, const QString& reason);
    void UnInhibit(uint cookie);
    bool GetActive();
    void SimulateUserActivity();

Q_SIGNALS:
    void ActiveChanged(bool active);

private:
    void changed(bool wasInhibited);

    struct Inhibition {
        QString caller;
        QString application;
    };
    QDBusServiceWatcher& callers_;
    std::map<std::uint32_t, Inhibition> inhibitions_;
    std::uint32_t nextCookie_ = 1;
    bool active_ = false;
};

}
