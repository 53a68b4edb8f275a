/*
 * Converts between dialog units and pixels from two base values, the average character width and
 * the height of the dialog's font. Going to pixels rounds to the nearest, going back rounds up.
 */
#include "platform/dialogs/DialogUnits.h"

#include "platform/drawing/qt/TextRenderer.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

// MulDiv: a * b / c, rounded half away from zero.
int mulDiv(int a, int b, int c)
{
    // The product is taken in 64 bits so that it cannot overflow before the division.
    const std::int64_t product = std::int64_t(a) * b;
    const std::int64_t half = c / 2;
    // 3 units at base 6 are 18 / 4 = 4.5 and give (18 + 2) / 4 = 5; -3 units give -5.
    return int(product >= 0 ? (product + half) / c : (product - half) / c);
}

int ceilDiv(int a, int b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

}

DialogUnits::DialogUnits(const std::optional<DialogFont>& font)
{
    const FontMetrics metrics = TextRenderer::metrics(fontOf(font));
    // At least 1, because fromPixelsX() and fromPixelsY() divide by these.
    baseX_ = std::max(1, metrics.averageCharWidth);
    baseY_ = std::max(1, metrics.height);
}

int DialogUnits::toPixelsX(int units) const { return mulDiv(units, baseX_, 4); }

int DialogUnits::toPixelsY(int units) const { return mulDiv(units, baseY_, 8); }

Rect DialogUnits::toPixels(const DialogUnitsRect& rect) const
{
    const int left = toPixelsX(rect.x);
    const int top = toPixelsY(rect.y);
    return {left, top, left + toPixelsX(rect.cx), top + toPixelsY(rect.cy)};
}

int DialogUnits::fromPixelsX(int pixels) const { return ceilDiv(pixels * 4, baseX_); }

int DialogUnits::fromPixelsY(int pixels) const { return ceilDiv(pixels * 8, baseY_); }

Font DialogUnits::fontOf(const std::optional<DialogFont>& font)
{
    if (!font)
        return Font::system();
    Font result;
    result.face = font->face;
    result.pointSize = font->points;
    return result;
}

}
