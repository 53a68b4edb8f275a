#include "platform/dialogs/qt/ComboBoxControl.h"

#include "platform/dialogs/Controls.h"
#include "platform/dialogs/qt/DialogNative.h"

namespace platform {

ComboBoxControl::ComboBoxControl(DialogNative& native, int id, QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // Only what the user does: setCurrentIndex() from the program stays silent.
    connect(this, &QComboBox::activated, this, [&native, id] { native.notify(id, CBN_SELCHANGE); });
}

}
