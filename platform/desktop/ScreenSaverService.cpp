/*
 * Claims the screen-saver name on the session bus and relays between the bus object and the
 * program. start() wires a watcher that reports callers leaving the bus, exports the object at
 * both paths and then asks for the name. Inhibition changes and user activity come back through
 * the two callbacks, while setActive() passes the saver's state out. Once the name is won, the
 * destructor withdraws the objects and the name.
 */
#include "platform/desktop/ScreenSaverService.h"

#include "platform/desktop/qt/BusReading.h"
#include "platform/desktop/qt/ScreenSaverBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

namespace platform {

namespace {
const QString ServiceName = QStringLiteral("org.freedesktop.ScreenSaver");
// Programs call the service at either path.
const QString ObjectPaths[] = {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")};
}

struct ScreenSaverService::Bus {
    // Declared before the object that is built with it, so it also outlives that object on
    // destruction.
    QDBusServiceWatcher callers;
    ScreenSaverBus object{callers};
    bool serving = false;
};

ScreenSaverService::ScreenSaverService() = default;

ScreenSaverService::~ScreenSaverService()
{
    if (bus_ && bus_->serving) {
        QDBusConnection connection = QDBusConnection::sessionBus();
        for (const QString& path : ObjectPaths)
            connection.unregisterObject(path);
        connection.unregisterService(ServiceName);
    }
}

ScreenSaverService::Start ScreenSaverService::start()
{
    QDBusConnection connection = QDBusConnection::sessionBus();
    if (!connection.isConnected() || !connection.interface())
        return Start::NoBus;
    neverPauseReading(connection);
    bus_ = std::make_unique<Bus>();
    bus_->callers.setConnection(connection);
    bus_->callers.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&bus_->callers, &QDBusServiceWatcher::serviceUnregistered, &bus_->object,
                     [this](const QString& caller) { bus_->object.dropCaller(caller); });
    // The callback is looked up at each call, so it may be set or replaced after start().
    bus_->object.onInhibitedChanged = [this](bool inhibited) {
        if (onInhibitedChanged)
            onInhibitedChanged(inhibited);
    };
    bus_->object.onUserActivity = [this] {
        if (onUserActivity)
            onUserActivity();
    };

    // The objects first: a caller that sees the name appear finds them there.
    for (const QString& path : ObjectPaths)
        connection.registerObject(path, &bus_->object,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    const auto reply = connection.interface()->registerService(
        ServiceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    // A valid reply only means that the bus answered; with queueing off, a name held by another
    // program comes back as not registered.
    const bool ours = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    if (!ours) {
        for (const QString& path : ObjectPaths)
            connection.unregisterObject(path);
        return reply.isValid() ? Start::ServedElsewhere : Start::NoBus;
    }
    // Until this is set, setActive() and the destructor leave the bus alone, as they do after a
    // failed start.
    bus_->serving = true;
    return Start::Serving;
}

bool ScreenSaverService::inhibited() const { return bus_ && bus_->object.inhibited(); }

void ScreenSaverService::setActive(bool active)
{
    if (bus_ && bus_->serving)
        bus_->object.setActive(active);
}

}
