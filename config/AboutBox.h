#pragma once

#include "platform/dialogs/Dialog.h"

namespace vantrel {

// The maker's About box: the product's name and version, and one button (2) that closes it.
// Placed by the placement rule with its title bar, on the screen the configuration dialog
// last measured.
class AboutBox : public platform::Dialog {
public:
    explicit AboutBox(platform::Window* parent);

protected:
    void setupWindow() override;
};

}
