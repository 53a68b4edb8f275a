#include "platform/drawing/qt/QtApplication.h"

#include "platform/system/ApplicationName.h"
#include "platform/system/File.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

namespace {
// The toolkit takes its X class and application name from argv[0]; it keeps the pointers, so
// they live as long as the process.
int fakeArgc = 1;
std::string fakeName;
char* fakeArgv[] = {nullptr, nullptr};
QApplication* ownedApplication = nullptr; // taken down by takeDown, never by exit handlers
bool fresh = false;
QtMessageHandler previousHandler = nullptr;

// Qt ends a program whose display it cannot open with an abort, after several lines about its
// platform plugins. While the application is made, the platform plugin's complaints are held
// back, and its fatal one becomes one line and exit code 1: no display is a plain error.
void whileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        const std::string path = programPath();
        const std::string name = path.empty() ? applicationName() : path.substr(path.find_last_of('/') + 1);
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            std::fprintf(stderr, "%s: no display to show windows on (DISPLAY is not set)\n", name.c_str());
        else
            std::fprintf(stderr, "%s: cannot open the display '%s'\n", name.c_str(), display);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0)
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}
}

void QtApplication::ensure()
{
    if (QCoreApplication::instance())
        return;
    fakeName = applicationName();
    fakeArgv[0] = fakeName.data();
    previousHandler = qInstallMessageHandler(whileStarting);
    ownedApplication = new QApplication(fakeArgc, fakeArgv);
    qInstallMessageHandler(previousHandler);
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
