#include "platform/events/ServiceLoop.h"

#include "platform/events/TerminationSignals.h"

#include <QCoreApplication>

namespace platform {

namespace {
int fakeArgc = 1;
char fakeName[] = "vantrel";
char* fakeArgv[] = {fakeName, nullptr};
}

ServiceLoop::ServiceLoop()
{
    if (!QCoreApplication::instance())
        ownedApplication_ = std::make_unique<QCoreApplication>(fakeArgc, fakeArgv);
    TerminationSignals::install([this] { quit(0); });
}

ServiceLoop::~ServiceLoop() { TerminationSignals::install(nullptr); }

int ServiceLoop::run() { return QCoreApplication::exec(); }

void ServiceLoop::quit(int exitCode) { QCoreApplication::exit(exitCode); }

}
