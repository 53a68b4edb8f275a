/*
 * Turns one template control into a live widget and gives access to its text whatever its kind.
 * makeControl() picks a builder by kind; push buttons, check boxes and owner-drawn buttons have
 * their clicks connected to DialogNative::notify() with the template's id, while statics, icons
 * and group boxes let the mouse through. setControlText() and controlText() find the kind again by
 * casting the widget. An icon is a QLabel just as a static is, so makeIcon() marks it with a
 * property that setControlText() checks.
 */
#include "platform/dialogs/qt/ControlFactory.h"

#include "platform/dialogs/qt/CheckBoxControl.h"
#include "platform/dialogs/qt/ComboBoxControl.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/qt/DialogNative.h"
#include "platform/dialogs/qt/EditControl.h"
#include "platform/dialogs/qt/OwnerDrawControl.h"
#include "platform/dialogs/qt/SpinControl.h"

#include "resources/Resources.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace platform {

namespace {

constexpr int IconSize = 32; // a system icon's size, whatever the control's
constexpr const char* IconProperty = "vantrelIcon";

QLabel* makeStatic(const ControlTemplate& control, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Without this QLabel guesses the format, and text that looks like HTML would be rendered as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop | (control.style.align == TextAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft));
    if (control.style.border) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
    }
    label->setText(QString::fromStdString(control.text));
    // Text and frames are no target: clicks go to what lies beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel* makeIcon(const ControlTemplate& control, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setProperty(IconProperty, true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPixmap(iconPixmap(QString::fromStdString(control.text)));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QGroupBox* makeGroupBox(const ControlTemplate& control, QWidget* parent)
{
    // A frame drawn around its siblings, not their parent: they stay children of the dialog,
    // in template order, as on Windows.
    auto* box = new QGroupBox(QString::fromStdString(control.text), parent);
    // The frame covers the area of the controls inside it, which are its siblings, so it must not
    // take clicks meant for them.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

QWidget* makeButton(DialogNative& native, const ControlTemplate& control, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromStdString(control.text), parent);
    // Off, so that the default mark stays on the button the template chose instead of following
    // the focus.
    button->setAutoDefault(false);
    button->setDefault(control.style.defaultButton);
    // The lambda runs long after this call, so it copies the id and does not depend on the life of
    // `control`. It holds `native` by reference, which must therefore outlive the button's clicks.
    const int id = control.id;
    QObject::connect(button, &QPushButton::clicked, button, [&native, id] { native.notify(id, BN_CLICKED); });
    return button;
}

QWidget* makeCheckBox(DialogNative& native, const ControlTemplate& control, QWidget* parent)
{
    auto* box = new CheckBoxControl(QString::fromStdString(control.text), control.style.autoCheck, parent);
    const int id = control.id;
    // clicked(), not toggled(): it also comes from a box that leaves its mark alone, and it stays
    // silent when the program calls setChecked().
    QObject::connect(box, &QCheckBox::clicked, box, [&native, id] { native.notify(id, BN_CLICKED); });
    return box;
}

QWidget* makeOwnerDraw(DialogNative& native, const ControlTemplate& control, QWidget* parent)
{
    auto* button = new OwnerDrawControl(native, control.id, parent);
    button->setText(QString::fromStdString(control.text)); // for its mnemonic only
    const int id = control.id;
    QObject::connect(button, &QAbstractButton::clicked, button, [&native, id] { native.notify(id, BN_CLICKED); });
    return button;
}

}

QWidget* makeControl(DialogNative& native, const ControlTemplate& control, QWidget* parent)
{
    switch (control.kind) {
    case ControlKind::PushButton: return makeButton(native, control, parent);
    case ControlKind::Edit: {
        auto* edit = new EditControl(native, control, parent);
        edit->setText(QString::fromStdString(control.text));
        return edit;
    }
    case ControlKind::CheckBox: return makeCheckBox(native, control, parent);
    case ControlKind::Static: return makeStatic(control, parent);
    case ControlKind::GroupBox: return makeGroupBox(control, parent);
    case ControlKind::Icon: return makeIcon(control, parent);
    case ControlKind::OwnerDraw: return makeOwnerDraw(native, control, parent);
    // Lists and spins are made without the template's text.
    case ControlKind::ComboBox: return new ComboBoxControl(native, control.id, parent);
    case ControlKind::Spin: return new SpinControl(native, control.id, parent);
    }
    // Reached only by a kind that has no case above.
    return nullptr;
}

QPixmap iconPixmap(const QString& name)
{
    static const struct {
        const char* name;
        QStyle::StandardPixmap pixmap;
    } systemIcons[] = {
        {"system:stop", QStyle::SP_MessageBoxCritical},
        {"system:exclamation", QStyle::SP_MessageBoxWarning},
        {"system:question", QStyle::SP_MessageBoxQuestion},
        {"system:information", QStyle::SP_MessageBoxInformation},
    };
    // System names are tried first, so they win over a resource of the same name.
    for (const auto& icon : systemIcons) {
        if (name == QLatin1String(icon.name))
            return QApplication::style()->standardIcon(icon.pixmap).pixmap(IconSize, IconSize);
    }
    // Other names mean a bitmap resource: "logo" is looked up as "logo.bmp". When it is absent or
    // cannot be decoded the result is a null pixmap, and DialogNative::buildControls() then keeps
    // the icon control at its template size.
    const auto bytes = resources::find((name + QStringLiteral(".bmp")).toStdString());
    if (bytes.empty())
        return {};
    QImage image;
    if (!image.loadFromData(bytes.data(), int(bytes.size()), "BMP"))
        return {};
    return QPixmap::fromImage(image);
}

void setControlText(QWidget* widget, const QString& text)
{
    // Text that is no number converts to 0, and setValue() holds the result within the spin's
    // range: with a range of 1 to 10, "abc" sets 1. For a list, text that matches no item gives
    // index -1, which leaves nothing chosen.
    if (auto* spin = qobject_cast<QSpinBox*>(widget))
        spin->setValue(text.toInt());
    else if (auto* list = qobject_cast<QComboBox*>(widget))
        list->setCurrentIndex(list->findText(text));
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(text);
    else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->property(IconProperty).toBool())
            label->setPixmap(iconPixmap(text)); // an icon's text names its picture
        else
            label->setText(text);
    }
}

// Mnemonic marks are part of the result: a button labelled "&Yes" returns "&Yes", not "Yes".
QString controlText(const QWidget* widget)
{
    if (auto* spin = qobject_cast<const QSpinBox*>(widget))
        return spin->text();
    if (auto* list = qobject_cast<const QComboBox*>(widget))
        return list->currentText();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title();
    // A label showing a pixmap has no text, so an icon returns an empty string and not the name
    // its picture was set by.
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    return {};
}

}

