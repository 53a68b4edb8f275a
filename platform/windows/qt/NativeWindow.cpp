/*
 * Drives a Qt widget on behalf of a Window and turns the widget's key, mouse and close events into
 * messages posted to that Window. The widget arrives through adopt(); until then the calls do
 * nothing or report false or null. Pictures go from present(), which only asks Qt for a repaint,
 * to SurfaceWidget::paintEvent(), which draws from the owner's surface. Input goes the other way:
 * SurfaceWidget's handlers pass their events to postInputMessage(), which code outside the widget
 * can call as well with events it has built itself.
 */
#include "platform/windows/qt/NativeWindow.h"

#include "platform/windows/Window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

namespace platform {

NativeWindow::NativeWindow(Window& owner) : owner_(owner) {}

NativeWindow::~NativeWindow() = default;

// Takes ownership, so a widget adopted earlier is deleted here. It has to come before realize(),
// which fails without a widget.
void NativeWindow::adopt(std::unique_ptr<QWidget> widget) { widget_ = std::move(widget); }

bool NativeWindow::realize(Qt::WindowFlags standard, bool invisibleCursor)
{
    if (!widget_)
        return false;
    // windowFlags() is virtual: a derived native can change the standard flags here without
    // overriding realize().
    widget_->setWindowFlags(windowFlags(standard));
    if (invisibleCursor)
        widget_->setCursor(Qt::BlankCursor);
    return true;
}

void NativeWindow::setGeometry(const Rect& rect)
{
    // Rect holds edges while Qt wants a size: the edges 10, 20, 110, 70 become a widget of 100 by
    // 50 at (10, 20).
    if (widget_)
        widget_->setGeometry(rect.left, rect.top, rect.width(), rect.height());
}

void NativeWindow::setTitle(const std::string& title)
{
    if (widget_)
        widget_->setWindowTitle(QString::fromStdString(title));
}

void NativeWindow::setVisible(bool visible)
{
    if (!widget_)
        return;
    widget_->setVisible(visible);
    // A widget kept off the screen (drawn into another's surface) has no window to raise.
    if (visible && !widget_->testAttribute(Qt::WA_DontShowOnScreen)) {
        widget_->raise();
        widget_->activateWindow();
    }
}

void NativeWindow::setTopmost(bool topmost)
{
    if (!widget_)
        return;
    // A window beyond the window manager's reach has no stacking layers to join: it is raised.
    if (widget_->windowFlags() & Qt::X11BypassWindowManagerHint) {
        // Only a shown window is raised, and `topmost` being false changes nothing here: the
        // window keeps its place until something else is raised.
        if (topmost && widget_->isVisible())
            widget_->raise();
        return;
    }
    // Read before the flag changes, because the change itself hides the widget; a window that was
    // hidden before must stay hidden.
    const bool wasVisible = widget_->isVisible();
    widget_->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (wasVisible)
        widget_->show(); // changing the flags hides a top-level widget
}

void NativeWindow::raise()
{
    if (widget_) {
        widget_->raise();
        widget_->activateWindow();
    }
}

bool NativeWindow::isActive() const { return widget_ && widget_->isActiveWindow(); }

bool NativeWindow::isVisible() const { return widget_ && widget_->isVisible(); }

QWindow* NativeWindow::windowHandle() const { return widget_ ? widget_->windowHandle() : nullptr; }

Bitmap NativeWindow::makeSurface(Size) { return {}; }

void NativeWindow::present(const Rect& dirty)
{
    // update() only queues a paint, and Qt merges several calls into one. The surface is read when
    // the paint event arrives, so it shows what the surface holds then, not what it held at this
    // call.
    if (widget_ && widget_->isVisible())
        widget_->update(dirty.left, dirty.top, dirty.width(), dirty.height());
}

std::uint32_t virtualKeyOf(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return std::uint32_t('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return std::uint32_t('0' + (key - Qt::Key_0));
    // Qt numbers its function keys in one run, so the distance from F1 carries over: F5 gives 0x70
    // + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + std::uint32_t(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    default: return 0xFF; // a key the system has no name for; it still counts as a key
    }
}

SurfaceWidget::SurfaceWidget(Window& owner) : owner_(owner)
{
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // With these two attributes Qt does not fill the background before paintEvent(), so no blank
    // area flashes up ahead of the surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SurfaceWidget::paintEvent(QPaintEvent* event)
{
    Bitmap& surface = owner_.surface();
    if (surface.isNull())
        return;
    // The surface already is in the display's format: wrap it, no copy.
    const QImage image(reinterpret_cast<const uchar*>(surface.data()), surface.width(), surface.height(),
        qsizetype(surface.width()) * 4, QImage::Format_RGB32);
    QPainter painter(this);
    // The same rectangle serves as target and source, so just the damaged part is drawn, at the
    // place it has in the surface. The image borrows the surface's memory, with rows of width
    // times 4 bytes and no padding, and must not outlive this call.
    const QRect r = event->rect();
    painter.drawImage(r, image, r);
}

namespace {

// Any button but the left and the right counts as the middle one, extra side buttons included.
std::uint32_t buttonMessage(Qt::MouseButton button, bool down)
{
    switch (button) {
    case Qt::LeftButton: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Qt::RightButton: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
}

LParam positionOf(const QMouseEvent* event)
{
    // The position is relative to whatever the event was built for, and is rounded, not cut:
    // (10.6, 20.4) becomes (11, 20).
    const QPoint p = event->position().toPoint();
    return makePointParam(p.x(), p.y());
}

}

bool postInputMessage(Window& owner, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool alt = key->modifiers() & Qt::AltModifier;
        // Keys pressed with Alt go out as system keys, with bit 29 set as Windows does for a held
        // Alt. Alt+F4 posts WM_SYSKEYDOWN with 0x73 and that bit; F4 alone posts WM_KEYDOWN with
        // 0x73 and 0.
        if (event->type() == QEvent::KeyPress)
            owner.post(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKeyOf(key->key()), alt ? (1 << 29) : 0);
        else
            owner.post(alt ? WM_SYSKEYUP : WM_KEYUP, virtualKeyOf(key->key()), 0);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        owner.post(buttonMessage(mouse->button(), event->type() == QEvent::MouseButtonPress), 0, positionOf(mouse));
        return true;
    }
    case QEvent::MouseMove:
        owner.post(WM_MOUSEMOVE, 0, positionOf(static_cast<QMouseEvent*>(event)));
        return true;
    case QEvent::Close:
        // The window system's close box is a close command; the window decides whether it goes.
        event->ignore();
        // An ignored close event leaves the widget shown, so it stays up at least until the owner
        // handles this message.
        owner.post(WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    default:
        return false;
    }
}

void SurfaceWidget::keyPressEvent(QKeyEvent* event) { postInputMessage(owner_, event); }

void SurfaceWidget::keyReleaseEvent(QKeyEvent* event) { postInputMessage(owner_, event); }

void SurfaceWidget::mousePressEvent(QMouseEvent* event) { postInputMessage(owner_, event); }

void SurfaceWidget::mouseReleaseEvent(QMouseEvent* event) { postInputMessage(owner_, event); }

void SurfaceWidget::mouseMoveEvent(QMouseEvent* event) { postInputMessage(owner_, event); }

void SurfaceWidget::closeEvent(QCloseEvent* event) { postInputMessage(owner_, event); }

bool SurfaceWidget::event(QEvent* event)
{
    // Tab would otherwise move focus away instead of reaching the window as a key.
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    // Key releases, mouse and close events take QWidget's own route, which calls the handlers
    // above.
    return QWidget::event(event);
}

// A null window, a missing native and a native without a widget all give null, so callers need one
// test. The native keeps ownership: the pointer dies with it, or at its next adopt().
QWidget* widgetOf(const Window* window) { return window && window->native() ? window->native()->widget() : nullptr; }

}
