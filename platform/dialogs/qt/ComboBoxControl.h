#pragma once

// A drop-down list of a dialog. Private to the platform layer.

#include <QComboBox>

namespace platform {

class DialogNative;

// A list that shows its chosen item and drops down the others; the user's choice reaches the
// dialog as CBN_SELCHANGE. A choice the program makes reports nothing, as on Windows.
class ComboBoxControl : public QComboBox {
    Q_OBJECT
public:
    ComboBoxControl(DialogNative& native, int id, QWidget* parent);
};

}
