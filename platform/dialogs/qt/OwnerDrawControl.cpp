#include "platform/dialogs/qt/OwnerDrawControl.h"

#include "platform/dialogs/qt/DialogNative.h"
#include "platform/dialogs/qt/OwnerDrawAccessible.h"
#include "platform/dialogs/DrawItemStruct.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>

namespace platform {

namespace {
// What an item shows before its first draw: the grey of a dialog's face.
constexpr Pixel UndrawnFace = pixelOf(192, 192, 192);
}

OwnerDrawControl::OwnerDrawControl(DialogNative& native, int id, QWidget* parent)
    : QAbstractButton(parent), native_(native), id_(id), pendingAction_(ODA_DRAWENTIRE)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    OwnerDrawAccessible::install();
}

void OwnerDrawControl::describe(ItemRole role, const QString& name)
{
    role_ = role;
    setCheckable(role == ItemRole::CheckBox);
    if (!takesInput())
        setFocusPolicy(Qt::NoFocus);
    setAccessibleName(name);
}

void OwnerDrawControl::invalidate(unsigned action)
{
    pendingAction_ |= action;
    update();
}

unsigned OwnerDrawControl::currentState() const
{
    unsigned state = 0;
    if (isDown())
        state |= ODS_SELECTED;
    if (hasFocus())
        state |= ODS_FOCUS;
    if (!isEnabled())
        state |= ODS_DISABLED;
    return state;
}

void OwnerDrawControl::paintEvent(QPaintEvent* event)
{
    // Held down, released, focused: each change of state is one request, made when the
    // control is next painted, so a burst of changes costs one draw.
    const unsigned state = currentState();
    unsigned action = pendingAction_;
    if ((state ^ drawnState_) & ODS_SELECTED)
        action |= ODA_SELECT;
    if ((state ^ drawnState_) & ODS_FOCUS)
        action |= ODA_FOCUS;
    if (action != 0 && !surface_.isNull()) {
        pendingAction_ = 0;
        drawnState_ = state;
        native_.drawItem(id_, action, state, surface_);
    }
    if (surface_.isNull())
        return;
    const QImage image(reinterpret_cast<const uchar*>(surface_.data()), surface_.width(), surface_.height(),
        qsizetype(surface_.width()) * 4, QImage::Format_RGB32);
    QPainter painter(this);
    painter.drawImage(event->rect(), image, event->rect());
}

void OwnerDrawControl::resizeEvent(QResizeEvent*)
{
    if (surface_.width() == width() && surface_.height() == height())
        return;
    surface_ = Bitmap(width(), height(), UndrawnFace);
    pendingAction_ |= ODA_DRAWENTIRE;
}

void OwnerDrawControl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // A disabled decoration takes no input: clicks reach whatever lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
        invalidate(ODA_DRAWENTIRE);
    }
    QAbstractButton::changeEvent(event);
}

}
