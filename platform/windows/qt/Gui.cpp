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
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, [this] { nextWake_ += std::chrono::milliseconds(wake_.interval()); });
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
    } else {
        if (waitMs)
            wakeIn(*waitMs);
        else
            wake_.stop(); // nothing is due: only input wakes the loop
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // Whatever handles the next message may draw: what was presented must have been shown.
    for (Window* window : windows_) {
        if (window->native())
            window->native()->settle();
    }
}

void Gui::wakeIn(std::uint32_t ms)
{
    using namespace std::chrono;
    const auto due = steady_clock::now() + milliseconds(ms);
    const auto off = due > nextWake_ ? due - nextWake_ : nextWake_ - due;
    if (wake_.isActive() && wake_.interval() == int(ms) && off < milliseconds(1))
        return;
    wake_.start(int(ms));
    nextWake_ = due;
}

void Gui::present()
{
    for (Window* window : std::vector<Window*>(windows_)) {
        const Rect dirty = window->takeDirty();
        if (!dirty.isEmpty() && window->native())
            window->native()->present(dirty);
    }
    // After the presents: the saver's first picture does not wait for the guard's round trips.
    ScreenGuard::instance().keep();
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
