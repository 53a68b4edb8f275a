/*
 * Sets up a spin box for 0 to 100 that steps faster while held and reports value changes to the
 * dialog.
 */
#include "platform/dialogs/qt/SpinControl.h"

#include "platform/dialogs/Controls.h"
#include "platform/dialogs/qt/DialogNative.h"

namespace platform {

SpinControl::SpinControl(DialogNative& native, int id, QWidget* parent) : QSpinBox(parent)
{
    setRange(0, 100);
    setAccelerated(true);
    connect(this, &QSpinBox::valueChanged, this, [&native, id] { native.notify(id, EN_CHANGE); });
}

}
