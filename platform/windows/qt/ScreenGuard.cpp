#include "platform/windows/qt/ScreenGuard.h"

#include "platform/events/DescriptorWatch.h"
#include "platform/events/EventLoop.h"
#include "platform/windows/Display.h"
#include "platform/windows/SaverScreenPath.h"
#include "platform/windows/qt/NativeWindow.h"
#include "platform/windows/Window.h"
#include "platform/x11/qt/XcbLink.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

// Another client's grab that lasts less than this (a menu, a drag) is waited out attempt by
// attempt; after it the grab is tried now and then, for as long as the saver runs.
constexpr std::int32_t EagerRetryMs = 1500;
constexpr std::int32_t PatientRetryMs = 500;
// A grab can end without a word to its holder (the server's own keys for breaking grabs end
// it, and another client may take the keyboard next): the holder asks again this often.
constexpr std::int32_t ConfirmMs = 250;

QWindow* qtWindowOf(const Window& window)
{
    return window.native() ? window.native()->windowHandle() : nullptr;
}

xcb_window_t idOf(const Window& window)
{
    QWindow* q = qtWindowOf(window);
    return q ? xcb_window_t(q->winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

std::uint32_t now() { return EventLoop::current().now(); }

}

ScreenGuard& ScreenGuard::instance()
{
    static ScreenGuard guard;
    return guard;
}

void ScreenGuard::cover(Window& saver)
{
    if (saver_ == &saver)
        return;
    saver_ = &saver;
    grabbed_ = nullptr;
    keyboardElsewhere_ = false;
    grabWantedSince_ = now();
    nextGrabAttempt_ = grabWantedSince_;
    watchMonitors();
    // Looked up once: the toolkit's answer costs a name compare and a cast, and keep() runs on
    // every pass of the loop.
    // A saver screen on the program's own connection holds the input and the stacking itself.
    connection_ = SaverScreenPath::ownScreen() ? nullptr : x11::XcbLink::connection();
    if (!connection_)
        return;
    // The input is held at once, before anything is drawn: no key may reach another window
    // while the first picture goes out. Watching and restoring the stacking (round trips and a
    // connection of its own) wait for the first pass, after the first present.
    restoreWanted_ = true;
    tryGrab();
}

void ScreenGuard::uncover(Window& saver)
{
    if (saver_ != &saver)
        return;
    // The input goes back to whoever had it before, not to a window that is going away.
    if (QWindow* q = grabbed_ && connection_ ? qtWindowOf(*grabbed_) : nullptr) {
        q->setKeyboardGrabEnabled(false);
        q->setMouseGrabEnabled(false);
    }
    saver_ = nullptr;
    connection_ = nullptr;
    grabbed_ = nullptr;
    keyboardElsewhere_ = false;
    monitorContext_.reset();
}

void ScreenGuard::pushBox(Window& box)
{
    if (!saver_ || isBox(box))
        return;
    boxes_.push_back(&box);
    Cursor::setBoxUp(true);
    grabWantedSince_ = now();
    nextGrabAttempt_ = grabWantedSince_;
    restoreWanted_ = true;
    keep();
}

void ScreenGuard::popBox(Window& box)
{
    auto found = std::find(boxes_.begin(), boxes_.end(), &box);
    if (found == boxes_.end())
        return;
    boxes_.erase(found);
    Cursor::setBoxUp(false);
    // Taken back while the box is still mapped: the grab moves, with no gap for other clients.
    if (grabbed_ == &box)
        grabbed_ = nullptr;
    grabWantedSince_ = now();
    nextGrabAttempt_ = grabWantedSince_;
    keep();
}

bool ScreenGuard::isBox(const Window& window) const
{
    return std::find(boxes_.begin(), boxes_.end(), &window) != boxes_.end();
}

void ScreenGuard::forget(Window& window)
{
    popBox(window);
    uncover(window);
}

void ScreenGuard::reset()
{
    while (!boxes_.empty())
        popBox(*boxes_.back());
    if (saver_)
        uncover(*saver_);
    watchReadable_.reset();
    watch_.reset();
}

Window* ScreenGuard::inputOwner() const { return boxes_.empty() ? saver_ : boxes_.back(); }

void ScreenGuard::keep()
{
    if (!saver_ || !connection_)
        return;
    if (!watch_) {
        watch_ = std::make_unique<x11::StackWatch>();
        if (watch_->descriptor() >= 0) {
            watchReadable_ = std::make_unique<DescriptorWatch>(watch_->descriptor(), [this] {
                if (watch_->takeChanges())
                    restoreWanted_ = true;
            });
        }
    }
    if (restoreWanted_) {
        restoreWanted_ = false;
        restore();
    }
    if (grabbed_ != inputOwner())
        tryGrab();
    else
        confirmGrab();
    letBoxesTakeInput();
}

void ScreenGuard::restore()
{
    std::vector<Window*> ours{saver_};
    ours.insert(ours.end(), boxes_.begin(), boxes_.end());
    std::vector<xcb_window_t> ids;
    for (Window* window : ours) {
        const xcb_window_t id = idOf(*window);
        if (id == XCB_WINDOW_NONE)
            continue;
        ids.push_back(id);
        // Unmapped by another client: the server took the grab away with it.
        if (!x11::XcbLink::isMapped(id)) {
            xcb_map_window(connection_, id);
            if (grabbed_ == window)
                grabbed_ = nullptr;
        }
    }
    if (!x11::StackWatch::isOnTop(ids))
        x11::StackWatch::raiseInOrder(ids);
}

void ScreenGuard::tryGrab()
{
    Window* owner = inputOwner();
    QWindow* q = owner ? qtWindowOf(*owner) : nullptr;
    const std::uint32_t t = now();
    if (!q || std::int32_t(t - nextGrabAttempt_) < 0)
        return;
    // The server's own answer, not the toolkit's yes or no: only it tells another client's
    // grab from a window not yet viewable.
    const x11::XcbLink::Grab keyboard = x11::XcbLink::grabKeyboard(xcb_window_t(q->winId()));
    keyboardElsewhere_ = keyboard == x11::XcbLink::Grab::HeldElsewhere;
    const bool pointer = q->setMouseGrabEnabled(true);
    if (keyboard == x11::XcbLink::Grab::Taken && pointer) {
        grabbed_ = owner;
        nextConfirm_ = t + ConfirmMs;
        return;
    }
    // Another client holds a grab; the window still shows, and takes whatever input reaches it.
    const bool eager = std::int32_t(t - grabWantedSince_) < EagerRetryMs;
    nextGrabAttempt_ = t + (eager ? 0 : PatientRetryMs);
}

void ScreenGuard::confirmGrab()
{
    QWindow* q = grabbed_ ? qtWindowOf(*grabbed_) : nullptr;
    const std::uint32_t t = now();
    if (!q || std::int32_t(t - nextConfirm_) < 0)
        return;
    nextConfirm_ = t + ConfirmMs;
    // Asking again for a grab this program holds changes nothing; one it lost comes back, or
    // turns out to be another client's now.
    if (x11::XcbLink::grabKeyboard(xcb_window_t(q->winId())) == x11::XcbLink::Grab::Taken
        && q->setMouseGrabEnabled(true))
        return;
    grabbed_ = nullptr;
    grabWantedSince_ = t;
    nextGrabAttempt_ = t;
    tryGrab();
}

void ScreenGuard::letBoxesTakeInput()
{
    // Keys meant for a box (a password) must not be typed while they go to another program:
    // the box shows no caret and takes nothing until the keyboard is the saver's again.
    for (Window* box : boxes_) {
        if (box->native())
            box->native()->setTakesInput(!keyboardElsewhere_);
    }
}

void ScreenGuard::watchMonitors()
{
    monitorContext_ = std::make_unique<QObject>();
    QObject* context = monitorContext_.get();
    auto changed = [this] {
        if (saver_)
            saver_->post(WM_DISPLAYCHANGE);
    };
    auto follow = [context, changed](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, context, changed);
    };
    for (QScreen* screen : QGuiApplication::screens())
        follow(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, context, [follow, changed](QScreen* screen) {
        follow(screen);
        changed();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, context, changed);
}

}
