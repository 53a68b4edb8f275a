/*
 * Overrides Qt's step to the next state, so clicking a non-automatic box leaves its mark
 * unchanged.
 */
#include "platform/dialogs/qt/CheckBoxControl.h"

namespace platform {

CheckBoxControl::CheckBoxControl(const QString& text, bool automatic, QWidget* parent)
    : QCheckBox(text, parent), automatic_(automatic)
{
}

void CheckBoxControl::nextCheckState()
{
    if (automatic_)
        QCheckBox::nextCheckState();
}

}
