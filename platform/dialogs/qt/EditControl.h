#pragma once

// An edit control of a dialog. Private to the platform layer.

#include "platform/dialogs/DialogTemplate.h"

#include <QLineEdit>

namespace platform {

class DialogNative;

// A one-line edit: a thin border or none, asterisks for a password, no control characters
// typed or pasted, and, unless it scrolls horizontally, no more text than shows whole in its
// width. Focus and changes reach the
// dialog as EN_SETFOCUS, EN_KILLFOCUS and EN_CHANGE.
class EditControl : public QLineEdit {
    Q_OBJECT
public:
    EditControl(DialogNative& native, const ControlTemplate& control, QWidget* parent);

    // Whether `text` would show whole, caret included, in the edit's width.
    bool fits(const QString& text) const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    DialogNative& native_;
    int id_;
};

}
