#include "platform/imaging/Picture.h"

#include <QImage>

#include <cstring>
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
    // QImage's ARGB32 is 0xAARRGGBB in a 32-bit word per pixel: the same as ours.
    QImage image(width_, height_, QImage::Format_ARGB32);
    if (image.isNull() || width <= 0 || height <= 0)
        return std::nullopt;
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<Argb*>(image.scanLine(y));
        for (int x = 0; x < width_; ++x)
            row[x] = pixel(x, y);
    }
    // Premultiplied while filtering, so a transparent pixel's colour does not bleed into its
    // neighbours.
    const QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    if (result.size() != QSize(width, height))
        return std::nullopt;
    std::vector<Argb> pixels(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + std::size_t(y) * std::size_t(width), result.constScanLine(y), std::size_t(width) * sizeof(Argb));
    return direct(width, height, std::move(pixels));
}

}
