#pragma once

#include "platform/imaging/Picture.h"
#include "platform/system/Result.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Reads a picture file through the toolkit's image readers (PNG, JPEG, GIF, WebP and whatever
// else they know), with the orientation a camera recorded applied. A file that claims more
// pixels than MaxPixels is refused from its header, before any memory is taken for it.
class PictureReader {
public:
    static constexpr std::int64_t MaxPixels = std::int64_t(64) * 1024 * 1024;
    static constexpr std::int64_t MaxFileBytes = std::int64_t(512) * 1024 * 1024;

    // Indexed and grey pictures (and GIFs, which hold at most 256 colours) come back indexed;
    // the rest as a colour per pixel. Only the first frame of an animation is read. An error
    // says what is wrong with the file, for a person.
    static Result<Picture> read(const std::string& path);
};

}
