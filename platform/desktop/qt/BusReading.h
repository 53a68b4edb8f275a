#pragma once

// How a bus connection takes in what it is sent. Private to the platform layer.

class QDBusConnection;

namespace platform {

// The bus library stops reading a connection while more than 63 MB of received messages are
// alive, and starts again from the thread that frees the last of them. Qt's bus thread owns
// the socket notifier and refuses a change from any other thread, so after one large message
// the connection never reads again and the service is wedged for good. Reading is therefore
// never paused: an oversized call is read, refused and freed like any other.
void neverPauseReading(const QDBusConnection& connection);

}
