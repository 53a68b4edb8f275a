#include "platform/imaging/qt/SmoothScale.h"

#include <cstring>
#include <vector>

namespace platform {

Picture directPicture(QImage image)
{
    // QImage's ARGB32 is 0xAARRGGBB in a 32-bit word per pixel: the same as ours. From RGB32
    // (what most readers give) the change is made in place.
    image.convertTo(QImage::Format_ARGB32);
    const std::size_t width = std::size_t(image.width());
    std::vector<Picture::Argb> pixels(width * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels.data() + std::size_t(y) * width, image.constScanLine(y), width * sizeof(Picture::Argb));
    return Picture::direct(image.width(), image.height(), std::move(pixels));
}

std::optional<Picture> smoothlyScaled(QImage image, int width, int height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return std::nullopt;
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    QImage result = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = QImage(); // the full-size copy goes before the small one is copied out
    if (result.size() != QSize(width, height))
        return std::nullopt;
    result.convertTo(QImage::Format_ARGB32);
    return directPicture(std::move(result));
}

}
