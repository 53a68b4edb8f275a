/*
 * Lets the base class set up the dialog first, then places it on the measured screen.
 */
#include "config/AboutBox.h"

#include "config/PlacementRule.h"
#include "config/ScreenSize.h"

namespace vantrel {

AboutBox::AboutBox(platform::Window* parent) : Dialog(parent, "About") {}

void AboutBox::setupWindow()
{
    Dialog::setupWindow();
    PlacementRule::apply(*this, measuredScreen(), true);
}

}
