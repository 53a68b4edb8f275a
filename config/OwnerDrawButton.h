#pragma once

#include "config/ConfigArtwork.h"
#include "platform/dialogs/DrawItemStruct.h"

#include <string_view>

namespace vantrel {

// A button of the configuration dialog whose look the dialog paints: the surface, the etched
// group frames, the logo and the raised check boxes. Every operation repaints the whole item
// on every request, whatever its action, and leaves its pens and brushes selected in the
// request's context.
class OwnerDrawButton {
public:
    OwnerDrawButton(int controlId, ConfigArtwork& artwork);
    virtual ~OwnerDrawButton() = default;

    int controlId() const { return controlId_; }

    // The logo bitmap, one to one at the top-left corner, on light grey.
    virtual void DrawLogo(const platform::DrawItemStruct& item);
    // The whole item in light grey.
    virtual void FillBackground(const platform::DrawItemStruct& item);
    // An etched frame with its title on its top line; an empty title leaves the line whole.
    virtual void DrawGroupFrame(const platform::DrawItemStruct& item, std::string_view title);
    // A raised 12 x 12 box with the text beside it and a check mark when checked; while the
    // button is held down, only a double black box.
    virtual void DrawCheckBox(const platform::DrawItemStruct& item, std::string_view text, bool checked);

private:
    int controlId_;
    ConfigArtwork& artwork_;
};

}
