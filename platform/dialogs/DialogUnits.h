#pragma once

#include "platform/dialogs/DialogTemplate.h"
#include "platform/drawing/GdiObjects.h"
#include "platform/drawing/Geometry.h"

#include <optional>

namespace platform {

// The pixels of a dialog unit for a dialog's font, as Windows computes them: a horizontal unit
// is a quarter of the font's average character width, a vertical unit an eighth of its
// character height.
class DialogUnits {
public:
    // The units of a template's font; no font means the system font.
    explicit DialogUnits(const std::optional<DialogFont>& font);
    DialogUnits(int baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}

    // Average character width and character height of the font, in pixels.
    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }

    int toPixelsX(int units) const;
    int toPixelsY(int units) const;
    // Place and size are mapped each on its own, as Windows creates a dialog's controls.
    Rect toPixels(const DialogUnitsRect& rect) const;
    // The fewest units that cover `pixels`.
    int fromPixelsX(int pixels) const;
    int fromPixelsY(int pixels) const;

    // The font a dialog's text is drawn with, for a device context (owner-drawn controls).
    static Font fontOf(const std::optional<DialogFont>& font);

private:
    int baseX_;
    int baseY_;
};

}
