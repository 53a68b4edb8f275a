#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vantrel::make {

// What vantrel-make learns of a picture before it writes a saver from it, by loading it as the
// saver will: whether the saver can use it at all, and, when it will not show it as asked,
// what it will show instead.
struct PictureCheck {
    // Not empty: the saver could not show this file; nothing is to be written. (A file that
    // cannot be opened is left to the writer, which says why.)
    std::string refusal;
    // Not empty: the saver shows the picture only still, or not at all.
    std::string warning;

    // The bitmap file at `path`, or the bytes of one made in memory.
    static PictureCheck ofFile(const std::string& path);
    static PictureCheck ofBitmap(std::span<const std::uint8_t> file);
};

}
