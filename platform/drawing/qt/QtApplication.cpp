#include "platform/drawing/qt/QtApplication.h"

#include <QApplication>
#include <QCoreApplication>

namespace platform {

namespace {
int fakeArgc = 1;
char fakeName[] = "vantrel";
char* fakeArgv[] = {fakeName, nullptr};
QApplication* ownedApplication = nullptr; // taken down by takeDown, never by exit handlers
bool fresh = false;
}

void QtApplication::ensure()
{
    if (QCoreApplication::instance())
        return;
    ownedApplication = new QApplication(fakeArgc, fakeArgv);
    fresh = true;
}

bool QtApplication::takeFresh()
{
    const bool was = fresh;
    fresh = false;
    return was;
}

void QtApplication::takeDown()
{
    delete ownedApplication;
    ownedApplication = nullptr;
    fresh = false;
}

}
