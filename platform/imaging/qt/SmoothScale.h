#pragma once

// The one smooth resize of pictures, shared by Picture and the reader. Private to the platform layer.

#include "platform/imaging/Picture.h"

#include <QImage>

#include <optional>

namespace platform {

// `image` resized to width x height with a smooth (area-averaging) filter, as a direct picture.
// It is premultiplied in place while it is filtered, so a transparent pixel's colour does not
// bleed into its neighbours and no second full-size copy is made; pass it moved, unshared.
// No value when there is no memory for it.
std::optional<Picture> smoothlyScaled(QImage image, int width, int height);

// A direct picture of `image`'s pixels; the image is turned into ARGB32 in place where it can be.
Picture directPicture(QImage image);

}
