/*
 * Runs a window's life: create() picks and realizes a native window, gives it a surface and calls
 * setupWindow(). Drawing then lands in the surface and marks a dirty rectangle, which
 * Gui::present() takes and hands to the native window. Title, geometry, topmost and backdrop are
 * kept here too, so they can be set before create(), which passes them on. A close request ends in
 * destroy(), which hides the window but leaves the object to its owner.
 */
#include "platform/windows/Window.h"

#include "platform/events/EventLoop.h"
#include "platform/windows/qt/Gui.h"
#include "platform/windows/qt/NativeWindow.h"
#include "platform/windows/qt/ScreenGuard.h"
#include "platform/windows/qt/WaylandNativeWindow.h"
#include "platform/windows/qt/HostedNativeWindow.h"
#include "platform/windows/qt/SharedMemoryNativeWindow.h"
#include "platform/windows/qt/X11SaverNativeWindow.h"

#include <QGuiApplication>
#include <QWidget>

#include <map>

namespace platform {

namespace {

// Window classes are registered once, by name, when the first window of the class is created.
std::map<std::string, WindowClass>& classRegistry()
{
    static std::map<std::string, WindowClass> registry;
    return registry;
}

}

Window::Window(Window* parent, std::string title) : parent_(parent), title_(std::move(title)) {}

Window::~Window()
{
    // Repeated from destroy(), which need not have run: the loop and the guard must not keep a
    // pointer to a dead window.
    EventLoop::current().forget(this);
    ScreenGuard::instance().forget(*this);
    // Gui::detach() goes through Gui::ensure(), so a window without a native one skips it rather
    // than start the toolkit.
    if (native_) {
        Gui::detach(this);
        native_.reset(); // the native window goes last, after every derived destructor
    }
}

void Window::describeClass(WindowClass& windowClass) const { windowClass.name = className(); }

std::unique_ptr<NativeWindow> Window::makeNative()
{
    // A host wins over the saverScreen style. A saver screen for which neither maker below gives a
    // window falls through to the ordinary ones.
    if (host_)
        return std::make_unique<HostedNativeWindow>(*this, *host_);
    // The saver screen is shown on the saver's own connection (the compositor's in a Wayland
    // session, the X server's otherwise), never by the toolkit.
    if (style_.saverScreen) {
        if (auto wayland = WaylandNativeWindow::make(*this))
            return wayland;
        if (auto x11 = X11SaverNativeWindow::make(*this))
            return x11;
    }
    if (auto shared = SharedMemoryNativeWindow::make(*this))
        return shared;
    auto native = std::make_unique<NativeWindow>(*this);
    native->adopt(std::make_unique<SurfaceWidget>(*this));
    return native;
}

bool Window::create()
{
    if (native_)
        return true;
    Gui::ensure();
    auto& registry = classRegistry();
    auto found = registry.find(className());
    // Asked once per class name: later windows with the same className() reuse the first one's
    // description, cursor included.
    if (found == registry.end()) {
        WindowClass windowClass;
        describeClass(windowClass);
        found = registry.emplace(className(), windowClass).first;
    }
    const WindowClass& windowClass = found->second;

    native_ = makeNative();
    Qt::WindowFlags flags = Qt::Window;
    if (style_.popup)
        flags |= Qt::FramelessWindowHint;
    // A saver screen is what screen savers on X are: a window no window manager manages, so
    // none can frame, fit, iconify or list it; it keeps itself on top, asked for from the start:
    // the toolkit makes its window anew when that hint changes after the window was made.
    if (style_.saverScreen)
        flags |= Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint;
    else if (topmost_)
        flags |= Qt::WindowStaysOnTopHint;
    if (!native_ || !native_->realize(flags, windowClass.cursor == CursorShape::Invisible)) {
        // Copied before the reset, since the text comes from the object about to go.
        createProblem_ = native_ ? native_->problem() : std::string();
        native_.reset();
        return false;
    }
    native_->setTitle(title_);
    if (backdrop_)
        native_->setBackdrop(*backdrop_);
    Gui::attach(this);
    // Must come before moveWindow(), which replaces a surface only when the size differs. A window
    // moved to 800x600 before create() already has a plain 800x600 bitmap, and moveWindow() alone
    // would keep it.
    if (Bitmap own = native_->makeSurface({geometry_.width(), geometry_.height()}); !own.isNull())
        surface_ = std::move(own);
    moveWindow(geometry_, false);
    setupWindow();
    return true;
}

void Window::show(ShowCommand command)
{
    if (!native_)
        return;
    const bool visible = command != ShowCommand::Hide;
    if (!visible)
        ScreenGuard::instance().forget(*this);
    native_->setVisible(visible);
    if (visible && style_.saverScreen)
        ScreenGuard::instance().cover(*this);
}

void Window::destroy()
{
    if (destroyed_)
        return;
    // Set before anything else, so a nested destroy() returns at once and post() drops new
    // messages.
    destroyed_ = true;
    EventLoop::current().forget(this);
    ScreenGuard::instance().forget(*this);
    if (native_)
        native_->setVisible(false);
    // Last, because the owner may delete the window in this call; no member is touched after it.
    if (onDestroyed)
        onDestroyed(*this);
}

void Window::closeWindow()
{
    if (!destroyed_ && canClose())
        destroy();
}

LResult Window::windowProc(const Message& message) { return defaultProcessing(message); }

LResult Window::defaultProcessing(const Message& message)
{
    switch (message.id) {
    case WM_CLOSE:
        closeWindow();
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 takes three steps through the queue, WM_SYSKEYDOWN, WM_SYSCOMMAND, then WM_CLOSE,
        // so a derived windowProc() can step in at each.
        if (message.wParam == VK_F4)
            post(WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before comparing: 0xF063 counts as 0xF060, SC_CLOSE.
        if ((message.wParam & 0xFFF0) == SC_CLOSE)
            post(WM_CLOSE);
        return 0;
    default:
        return 0;
    }
}

void Window::post(std::uint32_t id, WParam wParam, LParam lParam)
{
    if (!destroyed_)
        EventLoop::current().post(this, id, wParam, lParam);
}

void Window::setTimer(unsigned id, std::uint32_t periodMs, FirstTimerMessage first)
{
    EventLoop::current().setTimer(this, id, periodMs, first);
}

void Window::killTimer(unsigned id) { EventLoop::current().killTimer(this, id); }

void Window::setText(const std::string& text)
{
    title_ = text;
    if (native_)
        native_->setTitle(text);
}

void Window::moveWindow(const Rect& geometry, bool repaint)
{
    geometry_ = geometry;
    // A move without a size change keeps the surface and its pixels; a new size starts a new
    // surface with nothing copied over.
    if (surface_.width() != geometry.width() || surface_.height() != geometry.height()) {
        const Size size{std::max(geometry.width(), 0), std::max(geometry.height(), 0)};
        Bitmap own = native_ ? native_->makeSurface(size) : Bitmap();
        surface_ = own.isNull() ? Bitmap(size.width, size.height) : std::move(own);
    }
    if (native_)
        native_->setGeometry(geometry);
    if (repaint)
        markDirty(clientRect());
}

void Window::setTopmost(bool topmost)
{
    topmost_ = topmost;
    if (native_)
        native_->setTopmost(topmost);
}

void Window::bringToTop()
{
    if (native_)
        native_->raise();
}

void Window::setBackdrop(Pixel pixel)
{
    backdrop_ = pixel;
    if (native_)
        native_->setBackdrop(pixel);
}

Rect Window::hostArea() const
{
    const auto area = native_ ? native_->hostArea() : std::nullopt;
    return area ? *area : clientRect();
}

void Window::hostResized(Size size)
{
    // The origin is (0, 0) because a hosted window's position is relative to its host. The surface
    // already has the new size when WM_SIZE is handled.
    moveWindow({0, 0, size.width, size.height}, true);
    post(WM_SIZE, 0, makePointParam(size.width, size.height));
}

bool Window::isActive() const { return native_ && native_->isActive(); }

bool Window::isVisible() const { return native_ && native_->isVisible(); }

// Kept as one bounding rectangle: marking (0,0)-(10,10) and (90,90)-(100,100) presents all of
// (0,0)-(100,100).
void Window::markDirty(const Rect& rect) { dirty_ = dirty_.united(rect.intersected(clientRect())); }

Rect Window::takeDirty()
{
    const Rect dirty = dirty_;
    // Emptied before the caller presents, so whatever is marked meanwhile waits for the next pass.
    dirty_ = {};
    return dirty;
}

}
