#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// A picture as decoded from a file, rows top down: either indices into a colour table of at
// most 256 entries, or a colour per pixel. Colours are 0xAARRGGBB, not premultiplied, so a
// transparent pixel still says which colour it was.
class Picture {
public:
    using Argb = std::uint32_t;
    static constexpr std::size_t MaxPaletteEntries = 256;

    // `pixels` holds width x height colours; `indices` width x height entries of `palette`.
    static Picture direct(int width, int height, std::vector<Argb> pixels);
    static Picture indexed(int width, int height, std::vector<Argb> palette, std::vector<std::uint8_t> indices);

    int width() const { return width_; }
    int height() const { return height_; }
    std::int64_t pixelCount() const { return std::int64_t(width_) * height_; }
    bool isIndexed() const { return !palette_.empty(); }
    // Indexed pictures only.
    const std::vector<Argb>& palette() const { return palette_; }
    std::uint8_t indexAt(int x, int y) const { return indices_[offset(x, y)]; }
    // The colour of a pixel, for either kind.
    Argb pixel(int x, int y) const { return isIndexed() ? palette_[indexAt(x, y)] : pixels_[offset(x, y)]; }

    // The same pixels through a colour table of the colours that occur, in order of first
    // appearance, when there are at most 256 of them; otherwise the picture unchanged.
    Picture withPaletteIfFew() const;
    // Resized with a smooth (area-averaging) filter. Blended colours give a direct picture.
    // No value when there is no memory for it.
    std::optional<Picture> scaled(int width, int height) const;

private:
    Picture(int width, int height) : width_(width), height_(height) {}
    std::size_t offset(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }

    int width_ = 0;
    int height_ = 0;
    std::vector<Argb> palette_;
    std::vector<std::uint8_t> indices_;
    std::vector<Argb> pixels_;
};

}
