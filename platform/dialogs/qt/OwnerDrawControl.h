#pragma once

// An owner-drawn button of a dialog. Private to the platform layer.

#include "platform/dialogs/ItemRole.h"
#include "platform/drawing/Bitmap.h"

#include <QAbstractButton>

namespace platform {

class DialogNative;

// A button whose look the dialog draws: on WM_DRAWITEM, into the control's own surface, which
// keeps the picture between requests (nothing is erased). A request comes when the control is
// first shown, when it is invalidated, and when it is pressed, released, or gains or loses
// the focus. Its template text is never painted; its mnemonic still clicks it.
class OwnerDrawControl : public QAbstractButton {
    Q_OBJECT
public:
    OwnerDrawControl(DialogNative& native, int id, QWidget* parent);

    // Asks for a draw request with this action at the next paint.
    void invalidate(unsigned action);
    // The control's picture as last drawn.
    const Bitmap& surface() const { return surface_; }

    // What the control stands for, and what assistive technology calls it. A check box
    // becomes checkable; a picture or frame takes no focus.
    void describe(ItemRole role, const QString& name);
    ItemRole role() const { return role_; }
    // Whether it is a control a user acts on, rather than a decoration.
    bool takesInput() const { return role_ == ItemRole::Button || role_ == ItemRole::CheckBox; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    unsigned currentState() const;

    DialogNative& native_;
    int id_;
    Bitmap surface_;
    unsigned pendingAction_;
    unsigned drawnState_ = 0;
    ItemRole role_ = ItemRole::Button;
};

}
