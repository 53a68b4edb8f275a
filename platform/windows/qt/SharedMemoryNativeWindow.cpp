#include "platform/windows/qt/SharedMemoryNativeWindow.h"

#include "platform/windows/Window.h"
#include "platform/x11/RoundTrip.h"

#include <QCursor>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWindow>

#include <xcb/xcb.h>


#include <cstdlib>

namespace platform {

namespace {

template <typename T> using Reply = std::unique_ptr<T, void (*)(void*)>;

}

// The toolkit's window: its events become the owner's messages; it paints nothing itself.
class SharedMemoryNativeWindow::InputWindow : public QWindow {
public:
    explicit InputWindow(platform::Window& owner) : owner_(owner) {}

protected:
    bool event(QEvent* event) override
    {
        if (postInputMessage(owner_, event))
            return true;
        return QWindow::event(event);
    }
    void exposeEvent(QExposeEvent*) override
    {
        // The server keeps nothing of a window's pixels: once it shows again, all of it is put
        // again (this happens when it is mapped, or a box over it goes).
        if (isExposed())
            owner_.markDirty(owner_.clientRect());
    }

private:
    platform::Window& owner_;
};

std::unique_ptr<NativeWindow> SharedMemoryNativeWindow::make(Window& owner)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto completion = SurfacePresenter::sharedMemoryOn(connection);
    if (!completion) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<NativeWindow>(new SharedMemoryNativeWindow(owner, connection, *completion));
}

SharedMemoryNativeWindow::SharedMemoryNativeWindow(Window& owner, xcb_connection_t* connection,
    std::uint8_t completionEvent)
    : NativeWindow(owner), connection_(connection), completionEvent_(completionEvent),
      window_(std::make_unique<InputWindow>(owner))
{
    presenter_.emplace(connection, completionEvent);
}

SharedMemoryNativeWindow::~SharedMemoryNativeWindow()
{
    window_.reset();
    presenter_.reset(); // it talks to the server on the connection
    xcb_disconnect(connection_);
}

bool SharedMemoryNativeWindow::realize(Qt::WindowFlags standard, bool invisibleCursor)
{
    window_->setFlags(windowFlags(standard));
    invisibleCursor_ = invisibleCursor;
    return bindWindow();
}

bool SharedMemoryNativeWindow::bindWindow()
{
    // The toolkit makes its X window anew when some flags change.
    const auto id = std::uint32_t(window_->winId());
    if (id == xWindow_)
        return depth_ != 0;
    xWindow_ = id;
    depth_ = 0;
    // A new X window does not take the old one's pointer shape by itself.
    if (invisibleCursor_) {
        window_->unsetCursor();
        window_->setCursor(QCursor(Qt::BlankCursor));
    }
    // The window was made on the toolkit's connection: once that answers a request sent after
    // it, the server knows the window on every connection.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* toolkit = x11->connection();
        x11::roundTrip(toolkit);
    }
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, xWindow_), nullptr), std::free);
    converting_.reset();
    if (!geometry) {
        problem_ = "the saver's window has gone";
        return false;
    }
    // A 24- or 32-bit window holds 32-bit pixels in the surface's byte order; any other is
    // sent converted pixels.
    if (geometry->depth != 24 && geometry->depth != 32) {
        ConvertingPut::takeDefaultColormap(connection_, xWindow_);
        converting_.emplace(connection_, xWindow_);
        problem_ = converting_->problem();
        if (!problem_.empty()) {
            converting_.reset();
            return false;
        }
        if (backdrop_)
            converting_->keepExact(*backdrop_);
    }
    problem_.clear();
    depth_ = geometry->depth;
    presenter_->bind(xWindow_, depth_, converting_ ? &*converting_ : nullptr);
    applyBackdrop();
    return true;
}

void SharedMemoryNativeWindow::setBackdrop(Pixel pixel)
{
    backdrop_ = pixel;
    if (converting_)
        converting_->keepExact(pixel);
    if (depth_)
        applyBackdrop();
}

void SharedMemoryNativeWindow::applyBackdrop()
{
    // The toolkit makes its windows with no background, so until the first put the screen
    // shows what was under them; a background pixel lets the server fill the window the
    // moment it is mapped, or at once when it already is. The request is known to be done
    // before the toolkit maps the window on its own connection.
    if (!backdrop_ || !depth_)
        return;
    const std::uint32_t value =
        converting_ ? converting_->valueOf(*backdrop_) : depth_ == 32 ? *backdrop_ : *backdrop_ & 0xFFFFFFu;
    const auto change = xcb_change_window_attributes_checked(connection_, xWindow_, XCB_CW_BACK_PIXEL, &value);
    if (window_->isVisible()) {
        xcb_clear_area(connection_, 0, xWindow_, 0, 0, 0, 0);
        presenter_->windowCleared(backdrop_);
        owner().markDirty(owner().clientRect());
    }
    std::free(xcb_request_check(connection_, change));
}

void SharedMemoryNativeWindow::setGeometry(const Rect& rect)
{
    window_->setGeometry(rect.left, rect.top, rect.width(), rect.height());
}

void SharedMemoryNativeWindow::setTitle(const std::string& title) { window_->setTitle(QString::fromStdString(title)); }

void SharedMemoryNativeWindow::setVisible(bool visible)
{
    const bool mapping = visible && !window_->isVisible();
    window_->setVisible(visible);
    bindWindow();
    // Mapped, the window shows its background pixel all over: the background needs no fill.
    if (mapping)
        presenter_->windowCleared(backdrop_);
    if (visible) {
        raise();
        // Sent now, so the window shows its backdrop while the surface gets its pages.
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            xcb_flush(x11->connection());
    }
}

void SharedMemoryNativeWindow::setTopmost(bool topmost)
{
    window_->setFlag(Qt::WindowStaysOnTopHint, topmost);
    bindWindow();
}

void SharedMemoryNativeWindow::raise()
{
    window_->raise();
    window_->requestActivate();
}

bool SharedMemoryNativeWindow::isActive() const { return window_->isActive(); }

bool SharedMemoryNativeWindow::isVisible() const { return window_->isVisible(); }

QWindow* SharedMemoryNativeWindow::windowHandle() const { return window_.get(); }

Bitmap SharedMemoryNativeWindow::makeSurface(Size size)
{
    settle(); // the old tiles may still be being read
    return presenter_->makeSurface(size);
}

void SharedMemoryNativeWindow::present(const Rect& dirty)
{
    if (window_->isVisible() && bindWindow())
        presenter_->present(owner().surface(), dirty);
}

void SharedMemoryNativeWindow::settle()
{
    presenter_->settle([](xcb_generic_event_t*) {});
}

}
