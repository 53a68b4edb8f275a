/*
 * Builds pictures in either storage form; a direct one gains a colour table when its colours are
 * few, and scaling reads either form through pixel() into one ARGB image.
 */
#include "platform/imaging/Picture.h"

#include "platform/imaging/qt/SmoothScale.h"

#include <unordered_map>

namespace platform {

Picture Picture::direct(int width, int height, std::vector<Argb> pixels)
{
    Picture picture(width, height);
    picture.pixels_ = std::move(pixels);
    return picture;
}

Picture Picture::indexed(int width, int height, std::vector<Argb> palette, std::vector<std::uint8_t> indices)
{
    Picture picture(width, height);
    picture.palette_ = std::move(palette);
    picture.indices_ = std::move(indices);
    return picture;
}

Picture Picture::withPaletteIfFew() const
{
    if (isIndexed())
        return *this;
    std::vector<Argb> palette;
    std::unordered_map<Argb, std::uint8_t> indexOf;
    std::vector<std::uint8_t> indices(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        // A new colour gets the slot it is about to be pushed into: colours A, B, A give indices
        // 0, 1, 0. At 256 entries the cast wraps to 0, but the check below returns before that
        // index is used.
        const auto [at, added] = indexOf.try_emplace(pixels_[i], std::uint8_t(palette.size()));
        if (added) {
            if (palette.size() == MaxPaletteEntries)
                return *this;
            palette.push_back(pixels_[i]);
        }
        indices[i] = at->second;
    }
    return indexed(width_, height_, std::move(palette), std::move(indices));
}

std::optional<Picture> Picture::scaled(int width, int height) const
{
    QImage image(width_, height_, QImage::Format_ARGB32);
    // Qt gives a null image when the allocation fails, and also for a width or height of 0.
    if (image.isNull())
        return std::nullopt;
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<Argb*>(image.scanLine(y));
        for (int x = 0; x < width_; ++x)
            row[x] = pixel(x, y);
    }
    return smoothlyScaled(std::move(image), width, height);
}

}
