#include "platform/drawing/Bitmap.h"

#include "platform/drawing/DibDecoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Cuts a span of `length` that starts at `source` in one surface and at `target` in the other
// to what lies inside both (0 up to the limits); `length` ends at 0 or below when nothing does.
void clipSpan(std::int64_t& source, std::int64_t& target, std::int64_t& length, std::int64_t sourceLimit,
    std::int64_t targetLimit)
{
    const std::int64_t lead = std::max({std::int64_t(0), -source, -target});
    source += lead;
    target += lead;
    length = std::min({length - lead, sourceLimit - source, targetLimit - target});
}

}

Bitmap::Bitmap(int width, int height, Pixel fill)
{
    if (width <= 0 || height <= 0)
        return;
    width_ = width;
    height_ = height;
    pixels_.assign(std::size_t(width) * std::size_t(height), fill);
    data_ = pixels_.data();
}

Bitmap::Bitmap(int width, int height, std::shared_ptr<Pixel> memory)
{
    if (width <= 0 || height <= 0 || !memory)
        return;
    width_ = width;
    height_ = height;
    provided_ = std::move(memory);
    data_ = provided_.get();
}

Bitmap::Bitmap(const Bitmap& other) : width_(other.width_), height_(other.height_)
{
    if (other.data_)
        pixels_.assign(other.data_, other.data_ + std::size_t(width_) * std::size_t(height_));
    data_ = pixels_.empty() ? nullptr : pixels_.data();
}

Bitmap& Bitmap::operator=(const Bitmap& other)
{
    if (this != &other)
        *this = Bitmap(other);
    return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)), provided_(std::move(other.provided_)), data_(std::exchange(other.data_, nullptr))
{
    other.pixels_.clear();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept
{
    if (this == &other)
        return *this;
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    other.pixels_.clear();
    provided_ = std::move(other.provided_);
    data_ = std::exchange(other.data_, nullptr);
    return *this;
}

std::optional<Bitmap> Bitmap::fromDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits)
{
    return DibDecoder::decode(info, bits);
}

void Bitmap::fill(const Rect& rect, Pixel p)
{
    const Rect area = rect.intersected(this->rect());
    if (area.isEmpty())
        return;
    for (int y = area.top; y < area.bottom; ++y)
        std::fill(row(y) + area.left, row(y) + area.right, p);
}

void Bitmap::copyFrom(const Bitmap& from, const Rect& source, Point to)
{
    // 64 bits: callers pass positions far off either surface.
    std::int64_t sx = source.left, sy = source.top, dx = to.x, dy = to.y;
    std::int64_t w = std::int64_t(source.right) - source.left;
    std::int64_t h = std::int64_t(source.bottom) - source.top;
    clipSpan(sx, dx, w, from.width_, width_);
    clipSpan(sy, dy, h, from.height_, height_);
    if (w <= 0 || h <= 0)
        return;

    const std::size_t rowBytes = std::size_t(w) * sizeof(Pixel);
    // Within one bitmap the rows may overlap: copy away from the side being written.
    const bool upwards = &from == this && dy > sy;
    for (std::int64_t i = 0; i < h; ++i) {
        const std::int64_t r = upwards ? h - 1 - i : i;
        std::memmove(row(int(dy + r)) + dx, from.row(int(sy + r)) + sx, rowBytes);
    }
}

}
