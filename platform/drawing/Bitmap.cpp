#include "platform/drawing/Bitmap.h"

#include "platform/drawing/DibDecoder.h"

#include <algorithm>
#include <array>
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

Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_), height_(other.height_), indices_(other.indices_), colours_(other.colours_)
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
      pixels_(std::move(other.pixels_)), provided_(std::move(other.provided_)), indices_(std::move(other.indices_)),
      colours_(std::move(other.colours_)), data_(std::exchange(other.data_, nullptr))
{
    other.pixels_.clear();
    other.indices_.clear();
    other.colours_.clear();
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
    indices_ = std::move(other.indices_);
    other.indices_.clear();
    colours_ = std::move(other.colours_);
    other.colours_.clear();
    data_ = std::exchange(other.data_, nullptr);
    return *this;
}

void Bitmap::compact()
{
    if (isCompact() || provided_ || pixels_.empty())
        return;
    // Each colour's place in the table, found through an open-addressed hash of four slots for
    // every colour the table can hold, so a pixel costs a probe or two.
    constexpr std::size_t Slots = 1024;
    std::array<Pixel, Slots> slotColour{};
    std::array<std::int16_t, Slots> slotIndex;
    slotIndex.fill(-1);
    std::vector<Pixel> colours;
    std::vector<std::uint8_t> indices(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const Pixel p = pixels_[i];
        std::size_t slot = (p * 2654435761u) >> 22;
        while (slotIndex[slot] >= 0 && slotColour[slot] != p)
            slot = (slot + 1) % Slots;
        if (slotIndex[slot] < 0) {
            if (colours.size() == 256)
                return; // too many colours: it stays as it is
            slotColour[slot] = p;
            slotIndex[slot] = std::int16_t(colours.size());
            colours.push_back(p);
        }
        indices[i] = std::uint8_t(slotIndex[slot]);
    }
    indices_ = std::move(indices);
    colours_ = std::move(colours);
    std::vector<Pixel>().swap(pixels_); // gives the memory back (clearing would keep it)
    data_ = nullptr;
}

void Bitmap::expand() const
{
    pixels_.resize(indices_.size());
    for (std::size_t i = 0; i < indices_.size(); ++i)
        pixels_[i] = colours_[indices_[i]];
    std::vector<std::uint8_t>().swap(indices_);
    std::vector<Pixel>().swap(colours_);
    data_ = pixels_.data();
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

    if (from.isCompact() && &from != this) {
        const Pixel* colours = from.colours_.data();
        for (std::int64_t r = 0; r < h; ++r) {
            const std::uint8_t* in = from.indices_.data() + std::size_t(sy + r) * std::size_t(from.width_) + std::size_t(sx);
            Pixel* out = row(int(dy + r)) + dx;
            for (std::int64_t i = 0; i < w; ++i)
                out[i] = colours[in[i]];
        }
        return;
    }
    const std::size_t rowBytes = std::size_t(w) * sizeof(Pixel);
    // Within one bitmap the rows may overlap: copy away from the side being written.
    const bool upwards = &from == this && dy > sy;
    for (std::int64_t i = 0; i < h; ++i) {
        const std::int64_t r = upwards ? h - 1 - i : i;
        std::memmove(row(int(dy + r)) + dx, from.row(int(sy + r)) + sx, rowBytes);
    }
}

}
