/*
 * Builds a window from a dialog template and runs it modally through exec(), or leaves it modeless
 * until it is closed. Commands arrive in windowProc() as WM_COMMAND and go on to command(); in a
 * modal box OK and Cancel end in done(), which stores the result and wakes the loop that exec() is
 * waiting in. The item methods find a control by id in the native window, so without that window,
 * or with an unknown id, setters do nothing and getters give a neutral value. Callers pass and
 * receive Windows-1252 text, while the widgets hold Unicode.
 */
#include "platform/dialogs/Dialog.h"

#include "platform/dialogs/qt/ControlFactory.h"
#include "platform/dialogs/Controls.h"
#include "platform/events/DialogLoop.h"
#include "platform/dialogs/qt/DialogNative.h"
#include "platform/dialogs/qt/FocusReturn.h"
#include "platform/dialogs/DrawItemStruct.h"
#include "platform/dialogs/qt/OwnerDrawControl.h"
#include "platform/system/ProfileDocument.h"
#include "platform/system/TextCodec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>
#include <QSpinBox>
#include <QWidget>

#include <cstdio>

namespace platform {

namespace {

// A failed load still gives a constructed dialog, only one without a template, for which
// makeNative() returns null.
std::optional<DialogTemplate> loadTemplate(std::string_view name)
{
    std::string error;
    std::optional<DialogTemplate> result = DialogTemplate::load(name, &error);
    if (!result)
        std::fprintf(stderr, "vantrel: %s\n", error.c_str()); // a build fault: say which
    return result;
}

// Popup and caption exclude each other here: a template without a caption makes a popup.
WindowStyle windowStyleOf(const DialogStyle& style)
{
    WindowStyle result;
    result.popup = !style.caption;
    result.caption = style.caption;
    result.systemMenu = style.systemMenu;
    result.border = style.border;
    result.modalFrame = style.modalFrame;
    return result;
}

// One observer serves all dialogs; as a function-local static it exists from its first use,
// whatever the order of static initialisation.
Dialog::OpenObserver& openObserver()
{
    static Dialog::OpenObserver observer;
    return observer;
}

QString fromCodes(std::string_view text) { return QString::fromStdString(windows1252ToUtf8(text)); }

}

Dialog::Dialog(Window* parent, std::string_view templateName) : Dialog(parent, loadTemplate(templateName)) {}

Dialog::Dialog(Window* parent, DialogTemplate dialogTemplate)
    : Dialog(parent, std::optional<DialogTemplate>(std::move(dialogTemplate)))
{
}

// The other constructors end here. The template's caption is UTF-8, but a window's text is kept in
// Windows-1252.
Dialog::Dialog(Window* parent, std::optional<DialogTemplate> dialogTemplate)
    : Window(parent, ""), template_(std::move(dialogTemplate))
{
    if (!template_)
        return;
    setText(utf8ToWindows1252(template_->caption));
    setStyle(windowStyleOf(template_->style));
}

Dialog::~Dialog()
{
    // The controls go with the native window, after this; they must not report to a dialog
    // that is no longer there.
    if (DialogNative* native = dialogNative())
        native->detach();
}

std::unique_ptr<NativeWindow> Dialog::makeNative()
{
    if (!template_)
        return nullptr;
    // The units depend on the template's font and must exist before the place can be turned into
    // pixels; the native window is then given the same units.
    units_.emplace(template_->font);
    // The template places the client area: on the screen, or in the owner's client area.
    Rect place = units_->toPixels(template_->place);
    // A place at 10, 20 under a parent whose rectangle starts at 100, 50 lands at 110, 70.
    if (parent())
        place = place.translated(parent()->windowRect().left, parent()->windowRect().top);
    moveWindow(place, false);
    return std::make_unique<DialogNative>(*this, *template_, *units_);
}

// The cast holds because makeNative() creates nothing but a DialogNative; the result is null while
// there is no native window.
DialogNative* Dialog::dialogNative() const { return static_cast<DialogNative*>(native()); }

int Dialog::exec()
{
    if (isDestroyed() || running_)
        return Failed;
    // These are set before create() because the set-up may call done(), which takes a result only
    // from a modal, running dialog. Quit stands as the result if the dialog is destroyed without
    // done().
    modal_ = true;
    running_ = true;
    result_ = Quit;
    if (!create()) {
        running_ = false;
        return Failed;
    }
    // Lives until exec() returns, so it ends after destroy() has taken the box down.
    const FocusReturn focusReturn(widgetOf(parent()));
    if (running_) { // the set-up may already have ended it
        dialogNative()->setModal(true);
        show(ShowCommand::Show);
        if (template_->style.systemModal)
            dialogNative()->setInputGrab(true);
        // Calls a copy, so an observer may replace itself while it runs.
        if (const OpenObserver observer = openObserver())
            observer(*this);
        // A quit of the loop overrides a result that done() has already stored.
        if (DialogLoop::run([this] { return !running_ || isDestroyed(); }) == DialogLoop::End::Quit)
            result_ = Quit;
    }
    running_ = false;
    destroy();
    return result_;
}

// A modeless dialog has nobody waiting for a result, so it just closes and the value is dropped.
void Dialog::done(int result)
{
    if (!modal_) {
        closeWindow();
        return;
    }
    // The first result counts: a second call, say from a double click on OK, changes nothing.
    if (!running_)
        return;
    result_ = result;
    running_ = false;
    // The box goes at once, as on Windows; the loop ends when the current message is done.
    show(ShowCommand::Hide);
    // The loop looks at running_ again only when it is woken.
    DialogLoop::wake();
}

LResult Dialog::windowProc(const Message& message)
{
    switch (message.id) {
    case WM_COMMAND:
        command(commandId(message.wParam), commandNotification(message.wParam));
        return 0;
    case WM_CLOSE:
        // A dialog's close is its cancel command.
        command(IDCANCEL, BN_CLICKED);
        return 0;
    default:
        return Window::windowProc(message);
    }
}

// The notification code is ignored, so any notification from the controls with these two ids ends
// the dialog.
void Dialog::command(int id, int)
{
    if (id == IDOK)
        ok();
    else if (id == IDCANCEL)
        cancel();
}

// Only a modal box asks canClose(), and a refusal keeps it open; cancel() never asks.
void Dialog::ok()
{
    if (!modal_)
        closeWindow();
    else if (canClose())
        done(IDOK);
}

void Dialog::cancel()
{
    if (modal_)
        done(IDCANCEL);
    else
        closeWindow();
}

bool Dialog::hasItem(int id) const { return dialogNative() && dialogNative()->item(id); }

// An empty result can mean an empty control or no such control; hasItem() tells them apart.
std::string Dialog::itemText(int id) const
{
    QWidget* widget = dialogNative() ? dialogNative()->item(id) : nullptr;
    return widget ? utf8ToWindows1252(controlText(widget).toStdString()) : std::string();
}

// Examines the control's Unicode text itself, before the conversion that itemText() makes.
std::optional<UnheldCharacter> Dialog::itemUnheldCharacter(int id) const
{
    QWidget* widget = dialogNative() ? dialogNative()->item(id) : nullptr;
    return widget ? firstUnheldCharacter(controlText(widget).toStdString()) : std::nullopt;
}

std::string Dialog::itemText(int id, std::size_t bufferSize) const
{
    // With 0, bufferSize - 1 would wrap round to the largest size and nothing would be cut. A size
    // of 5 turns "abcdefg" into "abcd".
    if (bufferSize == 0)
        return {};
    std::string text = itemText(id);
    if (text.size() > bufferSize - 1)
        text.resize(bufferSize - 1); // room for the terminator, as GetDlgItemText keeps it
    return text;
}

void Dialog::setItemText(int id, std::string_view text)
{
    if (QWidget* widget = dialogNative() ? dialogNative()->item(id) : nullptr)
        setControlText(widget, fromCodes(text));
}

void Dialog::enableItem(int id, bool enable)
{
    if (QWidget* widget = dialogNative() ? dialogNative()->item(id) : nullptr)
        widget->setEnabled(enable);
}

bool Dialog::isItemEnabled(int id) const
{
    QWidget* widget = dialogNative() ? dialogNative()->item(id) : nullptr;
    return widget && widget->isEnabled();
}

// Asks whether the control itself is hidden, not whether it is on the screen, so the answer is
// also right before the dialog is shown.
bool Dialog::isItemVisible(int id) const
{
    QWidget* widget = dialogNative() ? dialogNative()->item(id) : nullptr;
    return widget && !widget->isHidden();
}

void Dialog::setChecked(int id, bool checked)
{
    auto* button = qobject_cast<QAbstractButton*>(dialogNative() ? dialogNative()->item(id) : nullptr);
    if (button && button->isCheckable())
        button->setChecked(checked);
}

bool Dialog::isChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(dialogNative() ? dialogNative()->item(id) : nullptr);
    return button && button->isCheckable() && button->isChecked();
}

void Dialog::describeItem(int id, ItemRole role, std::string_view name)
{
    if (auto* ownerDrawn = qobject_cast<OwnerDrawControl*>(dialogNative() ? dialogNative()->item(id) : nullptr))
        ownerDrawn->describe(role, fromCodes(name));
}

// An owner-drawn control has to be asked for a full draw; any other widget repaints itself.
void Dialog::invalidateItem(int id)
{
    QWidget* widget = dialogNative() ? dialogNative()->item(id) : nullptr;
    if (auto* ownerDrawn = qobject_cast<OwnerDrawControl*>(widget))
        ownerDrawn->invalidate(ODA_DRAWENTIRE);
    else if (widget)
        widget->update();
}

void Dialog::setFocusItem(int id)
{
    if (QWidget* widget = dialogNative() ? dialogNative()->item(id) : nullptr)
        widget->setFocus(Qt::OtherFocusReason);
}

// Qt remembers the focus widget of an inactive window too, so this also answers while another
// window is active.
int Dialog::focusItem() const
{
    DialogNative* native = dialogNative();
    if (!native || !native->widget())
        return 0;
    return native->idOf(native->widget()->focusWidget());
}

Rect Dialog::itemRect(int id) const
{
    QWidget* widget = dialogNative() ? dialogNative()->item(id) : nullptr;
    if (!widget)
        return {};
    const QRect r = widget->geometry();
    // Right and bottom are exclusive. For left 10 and width 50 this gives 60, where QRect::right()
    // would give 59.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void Dialog::setOpenObserver(OpenObserver observer) { openObserver() = std::move(observer); }

namespace {

// Gives null for a missing control and for one of another kind, so callers need a single check.
template <typename Control>
Control* itemAs(const DialogNative* native, int id)
{
    return qobject_cast<Control*>(native ? native->item(id) : nullptr);
}

}

// Returns the new entry's index, 2 for the third one, or -1 if the control is no drop-down list.
int Dialog::addListItem(int id, std::string_view text)
{
    auto* list = itemAs<QComboBox>(dialogNative(), id);
    if (!list)
        return -1;
    list->addItem(fromCodes(text));
    return list->count() - 1;
}

void Dialog::clearList(int id)
{
    if (auto* list = itemAs<QComboBox>(dialogNative(), id))
        list->clear();
}

int Dialog::listCount(int id) const
{
    auto* list = itemAs<QComboBox>(dialogNative(), id);
    return list ? list->count() : 0;
}

// -1 means either that nothing is selected or that there is no such list.
int Dialog::listSelection(int id) const
{
    auto* list = itemAs<QComboBox>(dialogNative(), id);
    return list ? list->currentIndex() : -1;
}

void Dialog::setListSelection(int id, int index)
{
    if (auto* list = itemAs<QComboBox>(dialogNative(), id))
        list->setCurrentIndex(index);
}

// Qt moves a current value that lies outside the new range to its nearest end.
void Dialog::setItemRange(int id, int lowest, int highest)
{
    if (auto* spin = itemAs<QSpinBox>(dialogNative(), id))
        spin->setRange(lowest, highest);
}

// Controls other than spin boxes have their text read as a number.
int Dialog::itemInt(int id) const
{
    if (auto* spin = itemAs<QSpinBox>(dialogNative(), id))
        return spin->value();
    return readProfileInt(itemText(id));
}

// A spin box clamps the value, so set its range first: with 1 to 60, a value of 90 becomes 60.
void Dialog::setItemInt(int id, int value)
{
    if (auto* spin = itemAs<QSpinBox>(dialogNative(), id))
        spin->setValue(value);
    else
        setItemText(id, std::to_string(value));
}

std::optional<std::uint64_t> Dialog::itemWindowHandle(int id)
{
    QWidget* widget = dialogNative() ? dialogNative()->item(id) : nullptr;
    // Only an X display lets another program draw in a window of ours (a Wayland compositor
    // gives no client another's surface), and headless platforms show no windows at all.
    const QString platform = QGuiApplication::platformName();
    if (!widget || platform != QLatin1String("xcb"))
        return std::nullopt;
    // A control of its own in the window system, which another program's window can be a child of.
    widget->setAttribute(Qt::WA_NativeWindow);
    // Without this, Qt would make native windows of all the control's ancestors as well.
    widget->setAttribute(Qt::WA_DontCreateNativeAncestors);
    // winId() creates the window if it does not exist yet.
    return std::uint64_t(widget->winId());
}

}
