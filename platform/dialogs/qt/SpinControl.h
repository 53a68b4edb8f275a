#pragma once

// A number field with up and down arrows, of a dialog. Private to the platform layer.

#include <QSpinBox>

namespace platform {

class DialogNative;

// A whole number within a range, typed or stepped with the arrows (or the Up and Down keys);
// a typed value outside the range is not accepted. Changes reach the dialog as EN_CHANGE.
class SpinControl : public QSpinBox {
    Q_OBJECT
public:
    SpinControl(DialogNative& native, int id, QWidget* parent);
};

}
