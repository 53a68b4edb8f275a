#pragma once

#include "platform/drawing/Color.h"

#include <string>

namespace platform {

enum class StockBrush { White, LightGray, Gray, DarkGray, Black, Null };
enum class StockPen { White, Black, Null };

class Brush {
public:
    static Brush solid(ColorRef color) { return Brush(false, color); }
    static Brush stock(StockBrush which);
    bool isHollow() const { return hollow_; }
    ColorRef color() const { return color_; }

private:
    Brush(bool hollow, ColorRef color) : hollow_(hollow), color_(color) {}
    bool hollow_;
    ColorRef color_;
};

class Pen {
public:
    // Width 0 draws one pixel wide, as does 1.
    static Pen solid(ColorRef color, int width = 0) { return Pen(false, color, width); }
    static Pen stock(StockPen which);
    bool isNull() const { return null_; }
    ColorRef color() const { return color_; }
    int width() const { return width_; }

private:
    Pen(bool null, ColorRef color, int width) : null_(null), color_(color), width_(width) {}
    bool null_;
    ColorRef color_;
    int width_;
};

// A font by face and size. The system font is a bold sans of about 16 pixels a line.
struct Font {
    std::string face;
    int pointSize = 10;
    // When set, wins over pointSize: above 0 the height of a line (the character cell, as
    // Windows's positive font height), below 0 the character height without the leading.
    int pixelHeight = 0;
    bool bold = false;

    static Font system();
    friend bool operator==(const Font&, const Font&) = default;
};

}
