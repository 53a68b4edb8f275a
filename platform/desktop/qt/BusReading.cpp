/*
 * Lifts libdbus's limits on received bytes and file descriptors for the connection beneath a
 * QDBusConnection; one without a libdbus connection is left alone.
 */
#include "platform/desktop/qt/BusReading.h"

#include <QDBusConnection>

#include <dbus/dbus.h>

#include <climits>

namespace platform {

void neverPauseReading(const QDBusConnection& connection)
{
    auto* raw = static_cast<DBusConnection*>(connection.internalPointer());
    if (!raw)
        return;
    dbus_connection_set_max_received_size(raw, LONG_MAX);
    dbus_connection_set_max_received_unix_fds(raw, LONG_MAX);
}

}
