#include "platform/windows/qt/Gui.h"

#include "platform/drawing/qt/QtApplication.h"
#include "platform/events/TerminationSignals.h"
#include "platform/windows/Display.h"
#include "platform/windows/GuiSession.h"
#include "platform/windows/qt/NativeWindow.h"
#include "platform/windows/qt/ScreenGuard.h"
#include "platform/windows/Window.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <memory>

namespace platform {

Gui::Gui()
{
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, [] {});
}

Gui& Gui::ensure()
{
    QtApplication::ensure();
    // A pointer hidden before the GUI existed stays hidden now that it does.
    if (QtApplication::takeFresh())
        Cursor::guiStarted();
    TerminationSignals::watchInEventLoop();
    static Gui* gui = new Gui; // lives as long as the process: Qt objects outlive main's locals
    EventLoop::current().setSystemEvents(gui);
    return *gui;
}

void Gui::pump(bool wait, std::optional<std::uint32_t> waitMs)
{
    if (!wait) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    if (waitMs)
        wake_.start(int(*waitMs));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    wake_.stop();
}

void Gui::present()
{
    ScreenGuard::instance().keep();
    for (Window* window : std::vector<Window*>(windows_)) {
        const Rect dirty = window->takeDirty();
        if (!dirty.isEmpty() && window->native())
            window->native()->present(dirty);
    }
}

void Gui::attach(Window* window)
{
    auto& list = ensure().windows_;
    if (std::find(list.begin(), list.end(), window) == list.end())
        list.push_back(window);
}

void Gui::detach(Window* window)
{
    auto& list = ensure().windows_;
    std::erase(list, window);
}

}

namespace platform {

GuiSession::~GuiSession()
{
    EventLoop::current().reset();
    EventLoop::current().setSystemEvents(nullptr);
    ScreenGuard::instance().reset();
    QtApplication::takeDown();
    Cursor::guiStopped();
}

}
