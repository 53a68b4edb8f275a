/*
 * Finds a dialog's controls by id, or its top widget, and feeds them input as Qt events or button
 * clicks that are handled before the call returns. The calls that act on one control first refuse
 * a control that is missing, disabled or hidden; true means the input was delivered, not that the
 * control did anything with it. Actions for dialogs yet to open wait in one queue shared by the
 * whole process, and an observer installed on Dialog takes one entry for each opening.
 */
#include "platform/testing/DialogDriver.h"

#include "platform/dialogs/qt/ControlFactory.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/qt/DialogNative.h"
#include "platform/dialogs/qt/OwnerDrawControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>

#include <deque>

namespace platform {

namespace {

QWidget* itemOf(const Dialog& dialog, int id)
{
    auto* native = static_cast<DialogNative*>(dialog.native());
    return native ? native->item(id) : nullptr;
}

QWidget* topOf(const Dialog& dialog) { return widgetOf(&dialog); }

// The key Qt reports for a typed character: the letter's key for letters, none for the rest.
int keyOf(QChar c)
{
    // Both cases share a key: 'b' and 'B' give Qt::Key_A + 1. 'é' passes both tests by and gets
    // Key_unknown, so it reaches the control just as the event's text.
    const QChar upper = c.toUpper();
    if (upper.unicode() >= 'A' && upper.unicode() <= 'Z')
        return Qt::Key_A + (upper.unicode() - 'A');
    if (c.unicode() >= ' ' && c.unicode() < 0x7F)
        return c.unicode(); // Qt's keys for printable ASCII are their codes
    return Qt::Key_unknown;
}

void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

std::deque<std::function<void(Dialog&)>>& openActions()
{
    static std::deque<std::function<void(Dialog&)>> actions;
    return actions;
}

void runOpenAction(Dialog& dialog)
{
    auto& actions = openActions();
    if (actions.empty())
        return;
    // Taken off the queue before it runs: the action may open a dialog itself, which comes back
    // here and must find the next entry, not this one. An empty function still uses up its turn.
    auto action = std::move(actions.front());
    actions.pop_front();
    if (action)
        action(dialog);
}

}

void DialogDriver::onNextOpen(std::function<void(Dialog&)> action)
{
    Dialog::setOpenObserver(runOpenAction);
    openActions().push_back(std::move(action));
}

// The observer stays installed; with nothing queued it returns at once.
void DialogDriver::clearOpenActions() { openActions().clear(); }

bool DialogDriver::click(int id)
{
    auto* button = qobject_cast<QAbstractButton*>(itemOf(dialog_, id));
    // A missing id and a control that is no button both end as null here. isHidden() asks about
    // the control itself, not its ancestors, so a control can pass while its dialog is not on
    // screen.
    if (!button || !button->isEnabled() || button->isHidden())
        return false;
    button->click();
    return true;
}

bool DialogDriver::press(int id, bool down)
{
    QWidget* widget = itemOf(dialog_, id);
    if (!widget || !widget->isEnabled() || widget->isHidden())
        return false;
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    // The first button is the one that changed, left in both cases; the second argument is what is
    // held after the event, so a release carries none.
    QMouseEvent event(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local,
        widget->mapToGlobal(local), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    return true;
}

bool DialogDriver::type(int id, std::string_view text)
{
    QWidget* widget = itemOf(dialog_, id);
    if (!widget || !widget->isEnabled() || widget->isHidden())
        return false;
    // With the Tab reason a QLineEdit that gains the focus selects its contents, so the first key
    // replaces the old text instead of adding to it.
    widget->setFocus(Qt::TabFocusReason);
    for (QChar c : QString::fromUtf8(text.data(), qsizetype(text.size())))
        sendKey(widget, keyOf(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    return true;
}

bool DialogDriver::paste(int id, std::string_view text)
{
    QWidget* widget = itemOf(dialog_, id);
    if (!widget || !widget->isEnabled() || widget->isHidden())
        return false;
    widget->setFocus(Qt::TabFocusReason);
    // This replaces what the clipboard held, and the text stays there afterwards.
    QApplication::clipboard()->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    sendKey(widget, Qt::Key_V, Qt::ControlModifier);
    return true;
}

void DialogDriver::key(Key key)
{
    QWidget* top = topOf(dialog_);
    if (!top)
        return;
    // focusWidget() remembers the child that last had the focus in this window, even while the
    // window is not active.
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    switch (key) {
    case Key::Enter: sendKey(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); break;
    case Key::Escape: sendKey(target, Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1B))); break;
    case Key::Tab: sendKey(target, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")); break;
    case Key::BackTab: sendKey(target, Qt::Key_Backtab, Qt::ShiftModifier); break;
    case Key::Space: sendKey(target, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); break;
    case Key::Backspace: sendKey(target, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8))); break;
    case Key::Up: sendKey(target, Qt::Key_Up, Qt::NoModifier); break;
    case Key::Down: sendKey(target, Qt::Key_Down, Qt::NoModifier); break;
    }
}

void DialogDriver::closeBox()
{
    if (QWidget* top = topOf(dialog_)) {
        // Sent directly, the event just runs the dialog's close handling; unlike QWidget::close()
        // it does not hide the widget by itself.
        QCloseEvent event;
        QApplication::sendEvent(top, &event);
    }
}

std::string DialogDriver::shownText(int id) const
{
    QWidget* widget = itemOf(dialog_, id);
    // displayText() gives the mask of a password edit where text() would give the password.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->displayText().toStdString();
    return widget ? controlText(widget).toStdString() : std::string();
}

std::optional<Bitmap> DialogDriver::itemPicture(int id) const
{
    auto* control = qobject_cast<OwnerDrawControl*>(itemOf(dialog_, id));
    if (!control)
        return std::nullopt;
    control->grab(); // paints, and so makes any draw request that is due
    return control->surface();
}

bool DialogDriver::saveScreenshot(const std::string& path) const
{
    QWidget* top = topOf(dialog_);
    // grab() renders the widget itself, so windows lying over it do not show in the picture.
    return top && top->grab().save(QString::fromStdString(path), "PNG");
}

}
