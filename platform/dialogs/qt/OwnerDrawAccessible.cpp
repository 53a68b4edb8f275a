/*
 * Answers assistive technology's questions about an owner-drawn control by asking the live control
 * each time, so role, check state and name need no copy kept in step. install() hands
 * makeInterface to Qt, which wraps owner-drawn controls and leaves other objects alone. A
 * decoration is not focusable and offers no press or toggle; for an enabled control that takes
 * input, either action ends in click().
 */
#include "platform/dialogs/qt/OwnerDrawAccessible.h"

#include "platform/dialogs/qt/OwnerDrawControl.h"

#include <mutex>

namespace platform {

namespace {

// A template text without its mnemonic marks: "&Flip Image" is read as "Flip Image".
QString withoutMnemonics(const QString& text)
{
    // A mark is skipped and the character after it kept as it is: "A && B" gives "A & B", and a
    // single mark at the very end is dropped.
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && ++i == text.size())
            break;
        plain += text[i];
    }
    return plain;
}

QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    if (auto* control = qobject_cast<OwnerDrawControl*>(object))
        return new OwnerDrawAccessible(control);
    // Null makes Qt go on to its other factories, so ordinary widgets keep their usual interfaces.
    return nullptr;
}

}

OwnerDrawAccessible::OwnerDrawAccessible(OwnerDrawControl* control) : QAccessibleWidget(control) {}

OwnerDrawControl* OwnerDrawAccessible::control() const { return static_cast<OwnerDrawControl*>(widget()); }

QAccessible::Role OwnerDrawAccessible::role() const
{
    switch (control()->role()) {
    case ItemRole::CheckBox: return QAccessible::CheckBox;
    case ItemRole::Picture: return QAccessible::Graphic;
    case ItemRole::Frame: return QAccessible::Grouping;
    case ItemRole::Button: break;
    }
    return QAccessible::Button;
}

QAccessible::State OwnerDrawAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (control()->role() == ItemRole::CheckBox) {
        state.checkable = true;
        state.checked = control()->isChecked();
    }
    if (!control()->takesInput()) {
        state.focusable = false;
        // A nameless decoration (a backdrop, an untitled frame) tells a listener nothing.
        if (control()->accessibleName().isEmpty())
            state.invisible = true;
    }
    return state;
}

QString OwnerDrawAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name) {
        // A decoration's template text is only a placeholder: it has the name it was given.
        const QString name = control()->accessibleName();
        return name.isEmpty() && control()->takesInput() ? withoutMnemonics(control()->text()) : name;
    }
    return QAccessibleWidget::text(kind);
}

QStringList OwnerDrawAccessible::actionNames() const
{
    if (!control()->takesInput() || !control()->isEnabled())
        return QAccessibleWidget::actionNames();
    const QString action = control()->role() == ItemRole::CheckBox ? toggleAction() : pressAction();
    return QStringList{action} + QAccessibleWidget::actionNames();
}

void OwnerDrawAccessible::doAction(const QString& action)
{
    // Both action names are accepted for both kinds of control, since click() itself toggles a
    // checkable one.
    if ((action == pressAction() || action == toggleAction()) && control()->takesInput() && control()->isEnabled())
        control()->click();
    else
        QAccessibleWidget::doAction(action);
}

void OwnerDrawAccessible::install()
{
    // The constructor of each OwnerDrawControl calls this; the flag lets only the first call
    // register the factory.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(makeInterface); });
}

}
