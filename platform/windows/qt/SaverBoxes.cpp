/*
 * Copies pictures of the visible boxes into a bitmap and hands key and pointer input to the
 * topmost of them as Qt events built here. ScreenGuard supplies the boxes, lowest first. Pictures
 * are cached per widget: when stale() says so, refresh() has to drop them before drawInto() will
 * grab new ones. Input given to a box marks the pictures stale; with no box visible it is posted
 * to the owner window instead.
 */
#include "platform/windows/qt/SaverBoxes.h"

#include "platform/input/ScreenInput.h"
#include "platform/windows/qt/NativeWindow.h"
#include "platform/windows/qt/ScreenGuard.h"
#include "platform/windows/qt/WaylandKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

using namespace std::chrono;

// How often the boxes are looked at again between the input handed to them: at four times the
// caret's blink, so it blinks on time. Typed text and clicks show at once.
milliseconds boxRefresh()
{
    // Qt gives the full on and off cycle in milliseconds, and zero or less for a caret that does
    // not blink. A cycle of 1000 gives 250, one of 120 is held at the floor of 50, and no blinking
    // gives 250.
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
    // The numbers follow X, where 3 is the right button and 2 the middle one.
    switch (number) {
    case 1: return Qt::LeftButton;
    case 3: return Qt::RightButton;
    default: return Qt::MiddleButton;
    }
}

// The topmost box over the saver screen that is shown; none when no box is up.
QWidget* topBox()
{
    const auto& boxes = ScreenGuard::instance().boxes();
    // Searched from the back, where the topmost box is; a hidden one is passed over, so input
    // falls to the next visible box below it.
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
        QWidget* widget = widgetOf(*box);
        if (widget && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Right and bottom lie one past the last pixel. They are summed because QRect::right() is one
// less: x 10 and width 100 give 110 here, but 109 there.
Rect rectOf(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

}

Rect SaverBoxes::area()
{
    Rect area;
    // The result is one enclosing rectangle, so two boxes lying apart also take in the gap between
    // them.
    for (Window* box : ScreenGuard::instance().boxes()) {
        if (QWidget* widget = widgetOf(box); widget && widget->isVisible())
            area = area.united(rectOf(widget->geometry()));
    }
    return area;
}

bool SaverBoxes::stale() const { return stale_ || MonotonicClock::now() >= nextRefresh_; }

void SaverBoxes::refresh()
{
    // Dropping the whole map also removes pictures of boxes that have gone since.
    images_.clear();
    stale_ = false;
    nextRefresh_ = MonotonicClock::now() + boxRefresh();
}

void SaverBoxes::drawInto(Bitmap& into, Point origin, const Rect& area)
{
    // Drawn from the lowest box up, so a higher one overwrites those beneath. Writes are not
    // clipped to the bitmap: `area` must lie within it as placed at `origin`.
    for (Window* box : ScreenGuard::instance().boxes()) {
        QWidget* widget = widgetOf(box);
        if (!widget || !widget->isVisible())
            continue;
        const Rect boxRect = rectOf(widget->geometry());
        const Rect part = boxRect.intersected(area);
        if (part.isEmpty())
            continue;
        // A widget not in the map yet gets a null image here and is grabbed below; later draws
        // reuse that picture until refresh() or clear().
        QImage& image = images_[widget];
        if (image.isNull())
            image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Here x and y are desktop coordinates, shifted separately for each side: with the box at
        // 300 and the origin at 200, x = 310 reads column 10 and writes column 110.
        for (int y = part.top; y < part.bottom; ++y) {
            const auto* row = reinterpret_cast<const Pixel*>(image.constScanLine(y - boxRect.top));
            Pixel* out = into.row(y - origin.y);
            for (int x = part.left; x < part.right; ++x)
                out[x - origin.x] = row[x - boxRect.left] | 0xFF000000u;
        }
    }
}

bool SaverBoxes::key(const KeyInput& key, Window& owner)
{
    QKeyEvent event(key.pressed ? QEvent::KeyPress : QEvent::KeyRelease, qtKeyOfKeysym(key.keysym), modifiersOf(key),
        QString::fromStdString(key.text));
    if (QWidget* box = topBox()) {
        // To the box's focused control; what it does not take goes on to the box itself.
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        // sendEvent() delivers before it returns, so an event on the stack will do. Handling it
        // may close the box, so neither `box` nor `target` is used afterwards.
        QApplication::sendEvent(target, &event);
        stale_ = true;
        return true;
    }
    postInputMessage(owner, &event);
    return false;
}

bool SaverBoxes::pointer(const PointerInput& input, Window& owner)
{
    const QPointF global(input.position.x, input.position.y);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    if (input.kind == PointerInput::Kind::Press) {
        type = QEvent::MouseButtonPress;
        button = buttonOf(input.button);
        // Updated before the event is built, as Qt counts a button as held in its own press but
        // not in its release. With left held, pressing right reports both; releasing left then
        // reports right alone.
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
        // Mapped again for the control: a pointer at (310, 220) over a control whose corner is at
        // (305, 205) arrives as (5, 15).
        const QPointF local = target->mapFromGlobal(global);
        QMouseEvent event(type, local, local, global, button, buttons_, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        stale_ = true;
        return true;
    }
    // With no box the desktop position also stands in as the local one, so the owner's message
    // carries desktop coordinates.
    QMouseEvent event(type, global, global, global, button, buttons_, Qt::NoModifier);
    postInputMessage(owner, &event);
    return false;
}

}
