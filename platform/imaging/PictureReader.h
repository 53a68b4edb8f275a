#pragma once

#include "platform/imaging/Picture.h"
#include "platform/system/Result.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Reads a picture file through the toolkit's image readers (PNG, JPEG, GIF, WebP and whatever
// else they know), with the orientation a camera recorded applied. A file that claims more
// pixels than MaxPixels is refused from its header, before any memory is taken for it. A file
// that cannot be read gives an error that says what is wrong with it, for a person.
class PictureReader {
public:
    static constexpr std::int64_t MaxPixels = std::int64_t(64) * 1024 * 1024;
    static constexpr std::int64_t MaxFileBytes = std::int64_t(512) * 1024 * 1024;

    struct Extent {
        int width = 0;
        int height = 0;
        friend bool operator==(const Extent&, const Extent&) = default;
    };
    // The size to read a picture at, given its own size as shown.
    using Fitting = std::function<Extent(Extent)>;

    struct Decoded {
        Picture picture;
        Extent size;          // the picture's own size as shown, whatever size it was read at
        bool indexed = false; // it has a colour table (or is grey), whatever it was read as
    };

    // Indexed and grey pictures (and GIFs, which hold at most 256 colours) come back indexed;
    // the rest as a colour per pixel. Only the first frame of an animation is read.
    static Result<Decoded> read(const std::string& path);
    // Read at the size `fit` asks for, when that is smaller, smoothly resized as
    // Picture::scaled would, so always as a colour per pixel. A JPEG is decoded straight at
    // a fraction of its size (its decoder's own scaling, then the same smooth filter for the
    // rest); anything else is decoded whole and resized, holding one full-size copy at most.
    static Result<Decoded> read(const std::string& path, const Fitting& fit);
};

}
