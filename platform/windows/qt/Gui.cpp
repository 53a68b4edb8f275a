#include "platform/windows/qt/Gui.h"

#include "platform/drawing/qt/QtApplication.h"
#include "platform/events/DescriptorWatch.h"
#include "platform/windows/Display.h"
#include "platform/windows/GuiSession.h"
#include "platform/windows/qt/NativeWindow.h"
#include "platform/windows/qt/ScreenGuard.h"
#include "platform/windows/Window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace platform {

// Hears each time a toolkit window is shown or hidden, so that the loop looks through the
// toolkit's windows only then and not on every pass. It watches the application: a window's
// showing and hiding are events sent to the window, and every such event passes its filter.
class ToolkitWindows : public QObject {
public:
    void watch(QCoreApplication& application)
    {
        application.installEventFilter(this);
        changed_ = true;
    }

    bool anyShown()
    {
        if (changed_) {
            changed_ = false;
            const QWindowList all = QGuiApplication::allWindows();
            shown_ = std::any_of(all.begin(), all.end(), [](const QWindow* w) { return w->isTopLevel() && w->isVisible(); });
        }
        return shown_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWindowType())
            changed_ = true;
        return false;
    }

private:
    bool changed_ = true;
    bool shown_ = false;
};

Gui::Gui()
    : toolkitWindows_(new ToolkitWindows) // as long-lived as the Gui itself
{
    toolkitWindows_->watch(*QCoreApplication::instance());
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, [this] { nextWake_ += std::chrono::milliseconds(wake_.interval()); });
}

Gui& Gui::ensure()
{
    QtApplication::ensure();
    // A pointer hidden before the GUI existed stays hidden now that it does.
    const bool fresh = QtApplication::takeFresh();
    if (fresh)
        Cursor::guiStarted();
    DescriptorWatch::joinToolkit();
    static Gui* gui = nullptr; // lives as long as the process: Qt objects outlive main's locals
    if (!gui)
        gui = new Gui;
    else if (fresh)
        gui->toolkitWindows_->watch(*QCoreApplication::instance()); // an application made anew
    EventLoop::current().setSystemEvents(gui);
    return *gui;
}

void Gui::pump(bool wait, std::optional<std::uint32_t> waitMs)
{
    using namespace std::chrono;
    if (toolkitIdle()) {
        // Nothing of the toolkit shows: the program's own descriptors are all there is to wait
        // on, and a frame costs the toolkit nothing. Its chores (objects it deletes later, its
        // timers) get a turn now and then, in a wake the loop has anyway.
        stopWake();
        const auto longest = std::uint32_t(duration_cast<milliseconds>(ToolkitChoresPeriod).count());
        DescriptorWatch::waitAny(wait ? std::min(waitMs.value_or(longest), longest) : 0);
        if (MonotonicClock::now() - lastToolkitPump_ >= ToolkitChoresPeriod)
            pumpToolkit(false);
    } else {
        if (wait && waitMs)
            wakeIn(*waitMs);
        else if (wait)
            stopWake(); // nothing is due: only input wakes the loop
        pumpToolkit(wait);
    }
    // Whatever handles the next message may draw: what was presented must have been shown.
    for (Window* window : windows_) {
        if (window->native())
            window->native()->settle();
    }
}

void Gui::pumpToolkit(bool wait)
{
    QCoreApplication::processEvents(wait ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    lastToolkitPump_ = MonotonicClock::now();
}

bool Gui::toolkitIdle() const
{
    // Only windows that show without the toolkit, and none of its own on screen or off.
    if (windows_.empty())
        return false;
    for (const Window* window : windows_) {
        if (!window->native() || !window->native()->showsWithoutToolkit())
            return false;
    }
    return !toolkitWindows_->anyShown();
}

void Gui::wakeIn(std::uint32_t ms)
{
    using namespace std::chrono;
    const auto due = MonotonicClock::now() + milliseconds(ms);
    const auto off = due > nextWake_ ? due - nextWake_ : nextWake_ - due;
    if (wakeArmed_ && wake_.interval() == int(ms) && off < milliseconds(1))
        return;
    wake_.start(int(ms));
    wakeArmed_ = true;
    nextWake_ = due;
}

void Gui::stopWake()
{
    if (!wakeArmed_)
        return;
    wake_.stop();
    wakeArmed_ = false;
}

void Gui::present()
{
    // By index: a present may end a window (one then waits a pass), and a copy would cost a frame
    // an allocation.
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        Window* window = windows_[i];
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
