#pragma once

// An owner-drawn button of a dialog. Private to the platform layer.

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
};

}
