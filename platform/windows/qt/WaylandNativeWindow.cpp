#include "platform/windows/qt/WaylandNativeWindow.h"

#include "platform/wayland/SaverScreen.h"
#include "platform/windows/Window.h"
#include "platform/windows/qt/ScreenGuard.h"
#include "platform/windows/qt/WaylandKeys.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

using namespace std::chrono;

// How often the boxes over the saver are looked at again between the input handed to them: at
// four times the caret's blink, so it blinks on time. Typed text and clicks show at once.
milliseconds boxRefresh()
{
    const int flash = QApplication::cursorFlashTime();
    return milliseconds(flash > 0 ? std::max(flash / 4, 50) : 250);
}

Qt::KeyboardModifiers modifiersOf(const KeyInput& key)
{
    Qt::KeyboardModifiers modifiers;
    if (key.shift)
        modifiers |= Qt::ShiftModifier;
    if (key.control)
        modifiers |= Qt::ControlModifier;
    if (key.alt)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

Qt::MouseButton buttonOf(int number)
{
    switch (number) {
    case 1: return Qt::LeftButton;
    case 3: return Qt::RightButton;
    default: return Qt::MiddleButton;
    }
}

// The topmost box over the saver screen that is shown, with its widget; none when no box is up.
QWidget* topBox()
{
    const auto& boxes = ScreenGuard::instance().boxes();
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
        QWidget* widget = widgetOf(*box);
        if (widget && widget->isVisible())
            return widget;
    }
    return nullptr;
}

Rect rectOf(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

}

std::unique_ptr<NativeWindow> WaylandNativeWindow::make(Window& owner)
{
    wayland::SaverScreen* screen = wayland::SaverScreen::active();
    if (!screen)
        return nullptr;
    return std::unique_ptr<NativeWindow>(new WaylandNativeWindow(owner, *screen));
}

WaylandNativeWindow::WaylandNativeWindow(Window& owner, wayland::SaverScreen& screen) : NativeWindow(owner), screen_(screen)
{
    auto widget = std::make_unique<SurfaceWidget>(owner);
    // The toolkit's window is only the owner's stand-in: the compositor shows the surfaces.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    adopt(std::move(widget));
}

WaylandNativeWindow::~WaylandNativeWindow()
{
    if (visible_)
        setVisible(false);
}

bool WaylandNativeWindow::realize(Qt::WindowFlags standard, bool invisibleCursor)
{
    return NativeWindow::realize(standard, invisibleCursor);
}

void WaylandNativeWindow::setVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    widget()->setVisible(visible);
    if (!visible) {
        screen_.onKey = nullptr;
        screen_.onPointer = nullptr;
        screen_.onDesktopChanged = nullptr;
        screen_.showPointer(false);
        screen_.uncover();
        drawn_ = false;
        shownBoxes_ = {};
        boxImages_.clear();
        return;
    }
    screen_.onKey = [this](const KeyInput& key) { this->key(key); };
    screen_.onPointer = [this](const PointerInput& pointer) { this->pointer(pointer); };
    screen_.onDesktopChanged = [this] { owner().post(WM_DISPLAYCHANGE); };
    screen_.cover(owner().style().holdsEveryInput);
    // The screen is covered at once in the first paint's colour; the picture follows.
    present(screen_.desktop());
}

bool WaylandNativeWindow::isActive() const { return visible_ && screen_.hasKeyboard(); }

Rect WaylandNativeWindow::boxesArea() const
{
    Rect area;
    for (Window* box : ScreenGuard::instance().boxes()) {
        if (QWidget* widget = widgetOf(box); widget && widget->isVisible())
            area = area.united(rectOf(widget->geometry()));
    }
    return area;
}

void WaylandNativeWindow::present(const Rect& dirty)
{
    if (!visible_)
        return;
    const Rect boxes = boxesArea();
    Rect area = dirty;
    // Where boxes are or were is drawn anew once they may have changed, so a box that went
    // leaves nothing; otherwise the saver's own draws show the boxes as last grabbed.
    if (boxesStale_ || boxes != shownBoxes_) {
        area = area.united(boxes).united(shownBoxes_);
        boxImages_.clear();
        boxesStale_ = false;
        nextBoxRefresh_ = steady_clock::now() + boxRefresh();
    }
    // A box's user must see where to click; over the saver alone the pointer stays hidden.
    if (boxes.isEmpty() != shownBoxes_.isEmpty())
        screen_.showPointer(!boxes.isEmpty());
    shownBoxes_ = boxes;
    if (area.isEmpty())
        return;
    screen_.present(area, [this](Bitmap& into, Point origin, const Rect& part) { compose(into, origin, part); });
}

void WaylandNativeWindow::settle()
{
    // A box's caret blinks, and what the saver's code sets in it changes, between its input.
    if (!visible_ || steady_clock::now() < nextBoxRefresh_)
        return;
    if (!boxesArea().isEmpty() || !shownBoxes_.isEmpty()) {
        boxesStale_ = true;
        present({});
    }
}

void WaylandNativeWindow::compose(Bitmap& into, Point origin, const Rect& area)
{
    const Bitmap& surface = owner().surface();
    if (!drawn_ && backdrop_)
        into.fill(area.translated(-origin.x, -origin.y), *backdrop_);
    if (!surface.isNull())
        into.copyFrom(surface, area, {area.left - origin.x, area.top - origin.y});
    drawn_ = true;
    for (Window* box : ScreenGuard::instance().boxes()) {
        QWidget* widget = widgetOf(box);
        if (!widget || !widget->isVisible())
            continue;
        const Rect boxRect = rectOf(widget->geometry());
        const Rect part = boxRect.intersected(area);
        if (part.isEmpty())
            continue;
        QImage& image = boxImages_[widget];
        if (image.isNull())
            image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = part.top; y < part.bottom; ++y) {
            const auto* row = reinterpret_cast<const Pixel*>(image.constScanLine(y - boxRect.top));
            Pixel* out = into.row(y - origin.y);
            for (int x = part.left; x < part.right; ++x)
                out[x - origin.x] = row[x - boxRect.left] | 0xFF000000u;
        }
    }
}

void WaylandNativeWindow::key(const KeyInput& key)
{
    const int qtKey = qtKeyOfKeysym(key.keysym);
    QKeyEvent event(key.pressed ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, modifiersOf(key),
        QString::fromStdString(key.text));
    if (QWidget* box = topBox()) {
        // To the box's focused control; what it does not take goes on to the box itself.
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QApplication::sendEvent(target, &event);
        boxesStale_ = true;
        present(rectOf(box->geometry()));
        return;
    }
    postInputMessage(owner(), &event);
}

void WaylandNativeWindow::pointer(const PointerInput& input)
{
    const QPointF global(input.position.x, input.position.y);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    if (input.kind == PointerInput::Kind::Press) {
        type = QEvent::MouseButtonPress;
        button = buttonOf(input.button);
        buttons_ |= button;
    } else if (input.kind == PointerInput::Kind::Release) {
        type = QEvent::MouseButtonRelease;
        button = buttonOf(input.button);
        buttons_ &= ~button;
    }
    if (QWidget* box = topBox()) {
        // A click is the box's control's under the pointer; elsewhere it is nobody's.
        const QPoint inBox = box->mapFromGlobal(global.toPoint());
        QWidget* target = box->childAt(inBox);
        if (!target)
            target = box;
        const QPointF local = target->mapFromGlobal(global);
        QMouseEvent event(type, local, local, global, button, buttons_, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        boxesStale_ = true;
        present(rectOf(box->geometry()));
        return;
    }
    QMouseEvent event(type, global, global, global, button, buttons_, Qt::NoModifier);
    postInputMessage(owner(), &event);
}

}
