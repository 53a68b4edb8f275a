#pragma once

#include "core/Vocabulary.h"
#include "platform/imaging/Picture.h"

#include <cstdint>
#include <vector>

namespace vantrel {

// The Windows bitmap file that a picture becomes for the saver, with the 40-byte info header:
// 8 bits through the picture's own colour table when it has one, 24 bits otherwise. Pixels
// that are not opaque are laid over `background`, which the saver fills around the picture.
class PictureBitmap {
public:
    static std::vector<std::uint8_t> fileFor(const platform::Picture& picture, BackgroundColor background);
};

}
