#include "platform/drawing/DeviceContext.h"

#include "platform/drawing/DeviceCaps.h"
#include "platform/drawing/qt/TextRenderer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <utility>

namespace platform {

namespace {

// The colours of the default palette, which a context uses until another one is selected.
constexpr std::array<ColorRef, 20> DefaultPalette = {
    rgb(0, 0, 0), rgb(128, 0, 0), rgb(0, 128, 0), rgb(128, 128, 0), rgb(0, 0, 128),
    rgb(128, 0, 128), rgb(0, 128, 128), rgb(192, 192, 192), rgb(192, 220, 192), rgb(166, 202, 240),
    rgb(255, 251, 240), rgb(160, 160, 164), rgb(128, 128, 128), rgb(255, 0, 0), rgb(0, 255, 0),
    rgb(255, 255, 0), rgb(0, 0, 255), rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255),
};

int clampToInt(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A rectangle from a corner and an extent, saturated rather than overflowing.
Rect rectOf(int x, int y, int width, int height)
{
    return {x, y, clampToInt(std::int64_t(x) + width), clampToInt(std::int64_t(y) + height)};
}

// The area a pen of `width` pixels covers when it draws the one-pixel-wide `line`: each
// pixel grows into a square centred on it.
Rect widened(const Rect& line, int width)
{
    if (width <= 1)
        return line;
    const int before = (width - 1) / 2;
    const int after = width - 1 - before;
    return {clampToInt(std::int64_t(line.left) - before), clampToInt(std::int64_t(line.top) - before),
        clampToInt(std::int64_t(line.right) + after), clampToInt(std::int64_t(line.bottom) + after)};
}

}

DeviceContext::DeviceContext(DrawingSurface surface) : surface_(&surface.bitmap), changed_(std::move(surface.changed)) {}

DeviceContext DeviceContext::compatibleWith(const DeviceContext&) { return DeviceContext(); }

DeviceContext DeviceContext::memory() { return DeviceContext(); }

Bitmap* DeviceContext::selectBitmap(Bitmap* bitmap)
{
    if (surface_)
        return nullptr;
    return std::exchange(bitmap_, bitmap);
}

Brush DeviceContext::selectBrush(const Brush& brush) { return std::exchange(brush_, brush); }

Pen DeviceContext::selectPen(const Pen& pen) { return std::exchange(pen_, pen); }

Font DeviceContext::selectFont(const Font& font) { return std::exchange(font_, font); }

const Palette* DeviceContext::selectPalette(const Palette* palette, bool /*forceBackground*/)
{
    // The surfaces hold true colour: a palette only says what palette-relative colours mean,
    // so foreground and background selection draw alike.
    return std::exchange(palette_, palette);
}

unsigned DeviceContext::realizePalette() { return palette_ ? unsigned(palette_->size()) : 0u; }

ColorRef DeviceContext::setBkColor(ColorRef color) { return std::exchange(bkColor_, color); }

ColorRef DeviceContext::setTextColor(ColorRef color) { return std::exchange(textColor_, color); }

Size DeviceContext::size() const
{
    const Bitmap* t = target();
    return t ? t->size() : Size{};
}

int DeviceContext::bitsPerPixel() const { return displayBitsPerPixel(); }

Pixel DeviceContext::resolve(ColorRef color) const
{
    if (isPaletteIndex(color)) {
        const auto index = std::uint16_t(color & 0xFFFF);
        if (palette_)
            color = palette_->colorAt(index);
        else
            color = index < DefaultPalette.size() ? DefaultPalette[index] : rgb(0, 0, 0);
    }
    return pixelOf(redOf(color), greenOf(color), blueOf(color));
}

Bitmap* DeviceContext::target() const { return surface_ ? surface_ : bitmap_; }

void DeviceContext::touched(const Rect& rect)
{
    if (changed_ && !rect.isEmpty())
        changed_(rect);
}

void DeviceContext::fillRect(const Rect& rect, const Brush& brush)
{
    Bitmap* t = target();
    if (!t || brush.isHollow())
        return;
    const Rect area = rect.intersected(t->rect());
    if (area.isEmpty())
        return;
    t->fill(area, resolve(brush.color()));
    touched(area);
}

void DeviceContext::rectangle(int left, int top, int right, int bottom)
{
    Bitmap* t = target();
    if (!t)
        return;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (pen_.isNull()) {
        fillRect({left, top, right - 1, bottom - 1}, brush_);
        return;
    }
    if (right == left || bottom == top)
        return;

    if (!brush_.isHollow())
        fillRect({left + 1, top + 1, right - 1, bottom - 1}, brush_);

    // The outline runs on the pixels left..right-1 and top..bottom-1.
    const Pixel ink = resolve(pen_.color());
    const int w = pen_.width();
    const Rect edges[] = {
        {left, top, right, top + 1},
        {left, bottom - 1, right, bottom},
        {left, top, left + 1, bottom},
        {right - 1, top, right, bottom},
    };
    Rect dirty;
    for (const Rect& edge : edges) {
        const Rect area = widened(edge, w).intersected(t->rect());
        t->fill(area, ink);
        dirty = dirty.united(area);
    }
    touched(dirty);
}

void DeviceContext::moveTo(int x, int y) { position_ = {x, y}; }

void DeviceContext::lineTo(int x, int y)
{
    const Point from = std::exchange(position_, Point{x, y});
    Bitmap* t = target();
    if (!t || pen_.isNull())
        return;

    // Along the major axis step by step, the minor coordinate of step i rounded to the nearest
    // pixel (a tie rounds back towards the start), as Bresenham's algorithm puts it; step n,
    // the end point itself, is left out. Steps are computed directly, so only those that can
    // reach the surface are visited however far the ends lie outside it.
    const std::int64_t dx = std::int64_t(x) - from.x, dy = std::int64_t(y) - from.y;
    const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0)
        return;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major0 = xMajor ? from.x : from.y, minor0 = xMajor ? from.y : from.x;
    const std::int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t minorSpan = std::llabs(xMajor ? dy : dx);
    const std::int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;

    const int w = std::max(1, pen_.width());
    const std::int64_t reach = w; // a wide pen paints this far beside its pixel
    const std::int64_t limit = (xMajor ? t->width() : t->height()) + reach;
    // Steps whose major coordinate lies in [-reach, limit).
    std::int64_t first = 0, last = n; // half-open
    if (majorStep > 0) {
        first = std::max<std::int64_t>(first, -reach - major0);
        last = std::min<std::int64_t>(last, limit - major0);
    } else {
        first = std::max<std::int64_t>(first, major0 - limit + 1);
        last = std::min<std::int64_t>(last, major0 + reach + 1);
    }

    const Pixel ink = resolve(pen_.color());
    Rect dirty;
    for (std::int64_t i = first; i < last; ++i) {
        // 128 bits: ends far outside the surface make the product exceed 64.
        const auto offset = std::int64_t((__int128(2) * i * minorSpan + n - 1) / (2 * n));
        const std::int64_t major = major0 + majorStep * i, minor = minor0 + minorStep * offset;
        const std::int64_t px = xMajor ? major : minor, py = xMajor ? minor : major;
        if (px < -reach || py < -reach || px >= t->width() + reach || py >= t->height() + reach)
            continue;
        const Rect area = widened(Rect{int(px), int(py), int(px) + 1, int(py) + 1}, w).intersected(t->rect());
        if (area.isEmpty())
            continue;
        t->fill(area, ink);
        dirty = dirty.united(area);
    }
    touched(dirty);
}

bool DeviceContext::bitBlt(int x, int y, int width, int height, const DeviceContext& source, int sx, int sy,
    RasterOp /*op: only SRCCOPY is used*/)
{
    Bitmap* t = target();
    const Bitmap* s = source.target();
    if (!t || !s)
        return false;
    t->copyFrom(*s, rectOf(sx, sy, width, height), {x, y});
    touched(rectOf(x, y, width, height).intersected(t->rect()));
    return true;
}

void DeviceContext::prepareCopiesOf(const Bitmap& bitmap)
{
    if (Bitmap* t = target())
        t->prepareCopiesOf(bitmap);
}

Rect DeviceContext::textOut(int x, int y, std::string_view text)
{
    Bitmap* t = target();
    if (!t)
        return {};
    const Rect covered = TextRenderer::draw(*t, {x, y}, text, font_, resolve(textColor_), resolve(bkColor_));
    touched(covered);
    return covered;
}

Size DeviceContext::textExtent(std::string_view text) const { return TextRenderer::extent(font_, text); }

}
