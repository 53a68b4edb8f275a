/*
 * Runs Qt's event loop without windows, on the application object that already exists or on one
 * made and owned here, with the termination signals routed into quit(0).
 */
#include "platform/events/ServiceLoop.h"

#include "platform/events/TerminationSignals.h"
#include "platform/system/ApplicationName.h"

#include <QCoreApplication>

#include <string>

namespace platform {

namespace {
// The toolkit keeps these pointers: they live as long as the process.
int fakeArgc = 1;
std::string fakeName;
char* fakeArgv[] = {nullptr, nullptr};
}

ServiceLoop::ServiceLoop()
{
    if (!QCoreApplication::instance()) {
        fakeName = applicationName();
        fakeArgv[0] = fakeName.data();
        ownedApplication_ = std::make_unique<QCoreApplication>(fakeArgc, fakeArgv);
    }
    TerminationSignals::install([this] { quit(0); });
}

// The installed action captures this, so it must go before the object does.
ServiceLoop::~ServiceLoop() { TerminationSignals::install(nullptr); }

int ServiceLoop::run() { return QCoreApplication::exec(); }

void ServiceLoop::quit(int exitCode) { QCoreApplication::exit(exitCode); }

}
