// A program that holds the desktop's screen saver off through the session bus as a browser
// does, for the end-to-end tests: it stays connected while it reads commands from its input.
//   inhibit        calls Inhibit and prints the cookie
//   uninhibit N    calls UnInhibit(N) and prints "ok" or the error
// At the end of its input it leaves the bus, with whatever it still holds.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "inhibit") {
            QDBusReply<uint> reply = saver.call(QStringLiteral("Inhibit"), QStringLiteral("inhibit-caller"),
                                                QStringLiteral("a test plays a film"));
            if (reply.isValid())
                std::printf("%u\n", reply.value());
            else
                std::printf("error %s\n", qPrintable(reply.error().message()));
        } else if (line.rfind("uninhibit ", 0) == 0) {
            QDBusReply<void> reply = saver.call(QStringLiteral("UnInhibit"), uint(std::stoul(line.substr(10))));
            std::printf("%s\n", reply.isValid() ? "ok" : qPrintable("error " + reply.error().message()));
        }
        std::fflush(stdout);
    }
    return 0;
}
