// A program that holds the desktop's screen saver off through the session bus as a browser
// does, for the end-to-end tests: it stays connected while it reads commands from its input.
//   inhibit [LENGTH]  calls Inhibit (with both texts LENGTH characters long when given) and
//                     prints the cookie or the error
//   uninhibit N       calls UnInhibit(N) and prints "ok" or the error
//   flood N           sends N Inhibit calls at once, waits for every answer and prints
//                     "ACCEPTED REFUSED"
//   leave             sends Inhibit and leaves the bus at once, without waiting for the answer
// At the end of its input it leaves the bus, with whatever it still holds.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusReply>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

QString text(const char* shortText, int length) { return length > 0 ? QString(length, QLatin1Char('x')) : QString::fromLatin1(shortText); }

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), bus);
    saver.setTimeout(30000);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "inhibit" || line.rfind("inhibit ", 0) == 0) {
            const int length = line.size() > 8 ? std::stoi(line.substr(8)) : 0;
            QDBusReply<uint> reply = saver.call(QStringLiteral("Inhibit"), text("inhibit-caller", length),
                                                text("a test plays a film", length));
            if (reply.isValid())
                std::printf("%u\n", reply.value());
            else
                std::printf("error %s %s\n", qPrintable(reply.error().name()), qPrintable(reply.error().message()));
        } else if (line.rfind("uninhibit ", 0) == 0) {
            QDBusReply<void> reply = saver.call(QStringLiteral("UnInhibit"), uint(std::stoul(line.substr(10))));
            std::printf("%s\n", reply.isValid() ? "ok" : qPrintable("error " + reply.error().message()));
        } else if (line.rfind("flood ", 0) == 0) {
            std::vector<QDBusPendingCall> calls;
            for (int i = std::stoi(line.substr(6)); i > 0; --i)
                calls.push_back(saver.asyncCall(QStringLiteral("Inhibit"), QStringLiteral("flood"), QStringLiteral("many")));
            int accepted = 0;
            for (QDBusPendingCall& call : calls) {
                call.waitForFinished();
                accepted += call.isError() ? 0 : 1;
            }
            std::printf("%d %d\n", accepted, int(calls.size()) - accepted);
        } else if (line == "leave") {
            saver.asyncCall(QStringLiteral("Inhibit"), QStringLiteral("inhibit-caller"), QStringLiteral("gone at once"));
            // The bus answers only after it has taken everything sent before on this connection,
            // so the Inhibit call is on its way when the program ends.
            bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
            std::fflush(stdout);
            std::_Exit(0);
        }
        std::fflush(stdout);
    }
    return 0;
}
