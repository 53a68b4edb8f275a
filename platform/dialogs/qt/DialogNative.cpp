#include "platform/dialogs/qt/DialogNative.h"
#include "platform/windows/SaverScreenPath.h"

#include "platform/dialogs/qt/ClassicLook.h"

#include "platform/dialogs/qt/CaptionFrame.h"
#include "platform/dialogs/qt/ControlFactory.h"
#include "platform/dialogs/Controls.h"
#include "platform/drawing/DeviceContext.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/qt/DialogWidget.h"
#include "platform/dialogs/DrawItemStruct.h"
#include "platform/system/TextCodec.h"
#include "platform/drawing/qt/TextRenderer.h"
#include "platform/windows/qt/ScreenGuard.h"
#include "platform/x11/qt/MotifHints.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

Qt::FocusPolicy focusPolicyOf(const ControlTemplate& control)
{
    switch (control.kind) {
    case ControlKind::Static:
    case ControlKind::GroupBox:
    case ControlKind::Icon:
        return Qt::NoFocus;
    default:
        // Tab walks the tab stops only; a click still focuses any control that takes input.
        return control.style.tabStop ? Qt::StrongFocus : Qt::ClickFocus;
    }
}

bool takesFocus(const QWidget* widget)
{
    return !widget->isHidden() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

// A label of one line in a box made for one line (beside an edit, whose text sits in the middle
// of its box) sits in the middle of its box too, so label and field share a line. Text of more
// lines keeps to the top, as the templates lay it out.
void centreOneLineLabel(QLabel& label, const ControlTemplate& control)
{
    if (control.style.border)
        return;
    const QFontMetrics metrics(label.font());
    const QString text = label.text().remove(u'&');
    if (label.height() >= 2 * metrics.lineSpacing() || metrics.horizontalAdvance(text) > label.width())
        return;
    label.setAlignment((label.alignment() & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter);
}

// Frames drawn around other controls; a control may lie inside one.
bool isFrame(const ControlTemplate& control)
{
    return control.kind == ControlKind::GroupBox || (control.kind == ControlKind::Static && control.style.border)
        || (control.kind == ControlKind::OwnerDraw && control.style.disabled);
}

}

DialogNative::DialogNative(Dialog& owner, const DialogTemplate& dialogTemplate, const DialogUnits& units)
    : NativeWindow(owner), dialog_(owner), template_(dialogTemplate), units_(units),
      gdiFont_(DialogUnits::fontOf(dialogTemplate.font)), font_(TextRenderer::qtFont(gdiFont_)),
      overSaver_(ScreenGuard::instance().saverScreen() != nullptr)
{
    ClassicLook::apply();
    auto top = std::make_unique<DialogWidget>(*this);
    top->setFont(font_);
    const Rect client = units_.toPixels(dialogTemplate.place);
    top->resize(client.width(), client.height());
    buildControls(top.get());
    // No window manager frames a box over the saver screen: a box with a caption draws its own.
    if (overSaver_ && dialogTemplate.style.caption)
        adopt(std::make_unique<CaptionFrame>(*this, std::move(top)));
    else
        adopt(std::move(top));
}

DialogNative::~DialogNative()
{
    // The controls go first, while this object still answers them: a focused edit reports
    // losing the focus as it is destroyed.
    detached_ = true;
    adopt(nullptr);
}

void DialogNative::buildControls(QWidget* top)
{
    for (const ControlTemplate& control : template_.controls) {
        QWidget* widget = makeControl(*this, control, top);
        const Rect place = units_.toPixels(control.place);
        widget->setGeometry(place.left, place.top, place.width(), place.height());
        if (auto* label = qobject_cast<QLabel*>(widget); label && control.kind == ControlKind::Static)
            centreOneLineLabel(*label, control);
        if (auto* label = qobject_cast<QLabel*>(widget); label && control.kind == ControlKind::Icon) {
            // An icon keeps its picture's size, as a static icon does on Windows.
            if (!label->pixmap().isNull())
                widget->resize(label->pixmap().size());
        }
        widget->setFocusPolicy(focusPolicyOf(control));
        widget->setEnabled(!control.style.disabled);
        widget->setHidden(control.style.hidden);
        controls_.push_back(widget);
        ids_.push_back(control.id);
    }
    widenClippedCheckBoxes(top);
    // A static's mnemonic moves the focus to the control after it, as a label for it.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(controls_[i]);
        if (!label || template_.controls[i].style.noPrefix || !label->text().contains(u'&'))
            continue;
        for (std::size_t j = i + 1; j < controls_.size(); ++j) {
            if (controls_[j]->focusPolicy() & Qt::TabFocus) {
                label->setBuddy(controls_[j]);
                break;
            }
        }
    }
}

void DialogNative::widenClippedCheckBoxes(QWidget* top)
{
    // The fonts here are wider than the ones the templates were laid out for, and a check
    // box's mark takes more room: a label would lose its last letters. It gets the room it
    // needs where that room is free, inside the dialog and clear of every other control.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        QWidget* box = controls_[i];
        if (template_.controls[i].kind != ControlKind::CheckBox || box->sizeHint().width() <= box->width())
            continue;
        QRect wanted = box->geometry();
        wanted.setWidth(box->sizeHint().width());
        bool free = top->rect().contains(wanted);
        for (std::size_t j = 0; free && j < controls_.size(); ++j)
            free = j == i || isFrame(template_.controls[j]) || !controls_[j]->geometry().intersects(wanted);
        if (free)
            box->setGeometry(wanted);
    }
}

Qt::WindowFlags DialogNative::windowFlags(Qt::WindowFlags standard) const
{
    const DialogStyle& style = template_.style;
    // Over the saver screen no window manager may minimise, move or close a box either: it is
    // unmanaged like the saver, which keeps it above itself.
    if (overSaver_)
        return Qt::Dialog | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint;
    Qt::WindowFlags flags = Qt::Dialog | (standard & Qt::WindowStaysOnTopHint);
    if (!style.caption)
        return flags | Qt::FramelessWindowHint;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style.systemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

void DialogNative::setGeometry(const Rect& rect)
{
    auto* frame = qobject_cast<CaptionFrame*>(widget());
    if (!frame) {
        NativeWindow::setGeometry(rect);
        return;
    }
    // The place is the client area's; the frame grows around it, down and to the right.
    const QSize size = frame->frameSize(QSize(rect.width(), rect.height()));
    frame->setGeometry(rect.left, rect.top, size.width(), size.height());
}

void DialogNative::setTitle(const std::string& title)
{
    if (widget())
        widget()->setWindowTitle(QString::fromStdString(windows1252ToUtf8(title)));
}

void DialogNative::setVisible(bool visible)
{
    if (!visible) {
        setInputGrab(false);
        ScreenGuard::instance().popBox(dialog_);
        setTakesInput(true);
    }
    // Over a saver screen the program holds itself nothing else can show: the box is drawn
    // into the saver's own window, and takes the input the saver hands it.
    const bool drawnBySaver = overSaver_ && SaverScreenPath::ownScreen();
    if (visible && drawnBySaver)
        widget()->setAttribute(Qt::WA_DontShowOnScreen);
    if (visible && !drawnBySaver)
        keepAboveOwner();
    NativeWindow::setVisible(visible);
    if (visible) {
        if (drawnBySaver)
            QApplication::setActiveWindow(widget());
        if (overSaver_)
            ScreenGuard::instance().pushBox(dialog_);
        focusFirstTabStop();
    }
}

void DialogNative::keepAboveOwner()
{
    // An owned box stays above its owner: the window manager is told whose it is. A box without
    // an owner belongs to the saver screen it is shown over, or else to the program's window it
    // opens from, so that it never hides behind that window.
    Window* owner = dialog_.parent();
    if (!owner)
        owner = ScreenGuard::instance().saverScreen();
    QWidget* active = QApplication::activeWindow();
    QWindow* ownerWindow = owner && owner->native() ? owner->native()->windowHandle()
                                                    : active ? active->windowHandle() : nullptr;
    if (!ownerWindow || !widget() || ownerWindow == widget()->windowHandle())
        return;
    widget()->winId(); // makes the window handle
    if (QWindow* window = widget()->windowHandle())
        window->setTransientParent(ownerWindow);
}

void DialogNative::setTopmost(bool topmost)
{
    // New window flags make a new native window, which does not hold the old one's grab.
    const bool grabbed = grabbed_;
    setInputGrab(false);
    NativeWindow::setTopmost(topmost);
    if (grabbed)
        setInputGrab(true);
}

void DialogNative::setTakesInput(bool takes)
{
    QWidget* top = widget();
    if (!top || takes == !refusingInput_)
        return;
    refusingInput_ = !takes;
    if (!takes)
        focusBeforeRefusing_ = top->focusWidget();
    // The top widget only: each control keeps its own enabled state for when the box is back.
    top->setEnabled(takes);
    if (!takes)
        return;
    if (focusBeforeRefusing_ && takesFocus(focusBeforeRefusing_))
        focusBeforeRefusing_->setFocus(Qt::OtherFocusReason);
    else
        focusFirstTabStop();
    focusBeforeRefusing_.clear();
}

void DialogNative::setModal(bool modal)
{
    if (!widget())
        return;
    widget()->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    if (modal && !overSaver_) {
        // A modal box keeps its template's size: nothing to resize or maximise.
        widget()->setFixedSize(widget()->size());
        widget()->winId(); // makes the window, whose hints the window manager reads when it maps
        x11::MotifHints::setModalDialog(widget()->winId(), template_.style.caption, template_.style.systemMenu);
    }
}

void DialogNative::setInputGrab(bool grab)
{
    // The window system's grab, not QWidget's: the box's own controls must still get the
    // input, through the box's focus and under its pointer.
    QWindow* window = widget() ? widget()->windowHandle() : nullptr;
    if (!window || grab == grabbed_)
        return;
    grabbed_ = grab;
    // Headless platforms have no other programs to keep out, and no grab to take.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    // Over the saver screen the screen's keeper moves the grab to the box and back.
    if (overSaver_)
        return;
    window->setKeyboardGrabEnabled(grab);
    window->setMouseGrabEnabled(grab);
}

QWidget* DialogNative::item(int id) const
{
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        if (ids_[i] == id)
            return controls_[i];
    }
    return nullptr;
}

int DialogNative::idOf(const QWidget* widget) const
{
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i] == widget)
            return ids_[i];
    }
    return 0;
}

void DialogNative::notify(int id, int code)
{
    if (!detached_)
        dialog_.post(WM_COMMAND, WParam(std::uint16_t(id)) | (WParam(std::uint16_t(code)) << 16), 0);
}

void DialogNative::drawItem(int id, unsigned action, unsigned state, Bitmap& surface)
{
    if (detached_)
        return;
    DeviceContext screen(dialog_);
    DeviceContext dc = DeviceContext::compatibleWith(screen);
    dc.selectBitmap(&surface);
    dc.selectFont(gdiFont_);
    DrawItemStruct record{id, action, state, dc, surface.rect()};
    // Sent, not posted: the picture must be ready when the control is painted.
    dialog_.windowProc({&dialog_, WM_DRAWITEM, WParam(id), reinterpret_cast<LParam>(&record)});
}

void DialogNative::pressDefault()
{
    QWidget* top = widget();
    if (!top)
        return;
    // Enter presses the focused push button, otherwise the first visible default one.
    auto* focused = qobject_cast<QPushButton*>(top->focusWidget());
    if (focused && idOf(focused) != 0) {
        focused->click();
        return;
    }
    for (QWidget* control : controls_) {
        auto* button = qobject_cast<QPushButton*>(control);
        if (!button || !button->isDefault() || button->isHidden())
            continue;
        if (button->isEnabled())
            button->click();
        return;
    }
    notify(IDOK, BN_CLICKED); // no default button: Enter still means OK
}

void DialogNative::focusFirstTabStop()
{
    QWidget* top = widget();
    QWidget* current = top ? top->focusWidget() : nullptr;
    if (current && current != top && takesFocus(current))
        return;
    auto first = std::find_if(controls_.begin(), controls_.end(), takesFocus);
    if (first != controls_.end())
        (*first)->setFocus(Qt::TabFocusReason);
}

}
