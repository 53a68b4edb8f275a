#pragma once

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/GdiObjects.h"
#include "platform/drawing/Geometry.h"

#include <optional>
#include <string_view>

class QFont;

namespace platform {

// What layout needs of a font, in pixels, as Windows reports it.
struct FontMetrics {
    // The dialog base unit: the advance of "A".."Z" "a".."z" over 52, rounded.
    int averageCharWidth = 0;
    int height = 0; // a line: ascent plus descent
    int ascent = 0;
};

// Text through Qt's glyphs, drawn without antialiasing so every pixel is known, and the
// mapping of the system's font faces to the fonts installed here: "System" and
// "MS Sans Serif" (and other sans faces) to Liberation Sans, which has Arial's metrics.
// Needs a Qt application; makes one when none exists yet.
class TextRenderer {
public:
    // The Qt font that stands for `font`; for widgets that show text in it.
    static QFont qtFont(const Font& font);
    static FontMetrics metrics(const Font& font);
    // The size of the text's cell: its advance, and the font's line height.
    static Size extent(const Font& font, std::string_view codes);
    // Draws text in Windows-1252 codes with the top-left of its cell at `at`: the cell filled
    // with `background` when given, then the glyphs in `color`, all inside the cell and the
    // target. Returns the part of the target it touched.
    static Rect draw(Bitmap& target, Point at, std::string_view codes, const Font& font, Pixel color,
        std::optional<Pixel> background);
};

inline FontMetrics metricsOf(const Font& font) { return TextRenderer::metrics(font); }

}
