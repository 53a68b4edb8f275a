#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vantrel {

// Whether a bitmap file holds all the pixel data its headers describe. The saver shows a bitmap
// cut short with the missing rows blank, as a short read leaves them; a picture chosen for a new
// saver is refused instead, so that nobody makes a saver of half a picture unawares.
class BitmapCompleteness {
public:
    // Empty when the file holds every row (only the padding of the last row may be missing: no
    // pixel is), when its compressed data reaches its end, and when its headers are ones the
    // loader refuses anyway; otherwise what is missing, for a person. `file`: the file's bytes
    // from its start, its headers at least and, for compressed data, as far as
    // ImageLoader::pictureExtent says it reaches; `fileSize`: how many bytes the file has.
    static std::string missingPart(std::span<const std::uint8_t> file, std::uint64_t fileSize);
    // The same for the bitmap file at `path`; empty when it cannot be read.
    static std::string missingPartOf(const std::string& path);
};

}
