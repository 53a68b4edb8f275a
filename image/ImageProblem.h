#pragma once

#include <string_view>

namespace vantrel {

// Why an image could not be loaded. The saver shows every one of them as a missing image;
// the frame tool names them.
enum class ImageProblem {
    None,
    CannotOpen,
    NotARegularFile,     // a pipe, a device or a folder: no picture, or one that never ends
    TooShort,            // fewer than 14 bytes: no file header (also a saver file without an image)
    NotABitmap,          // the file does not begin with "BM"
    OutOfMemory,
    TruncatedHeader,     // the file ends inside the info header or the colour table
    UnsupportedHeader,   // an info header of another size than 40, 52, 56, 108 or 124 bytes
    BadDimensions,       // width or height 0, negative (width) or over 32767
    UnsupportedBitCount,
    UnsupportedCompression,
    CompressionMismatch, // RLE8 that is not 8-bit, RLE4 not 4-bit, bit fields not 16- or 32-bit
    TopDownCompressed,
    TooManyColours,      // more than 499 colours used
    PixelsNotAfterColourTable,
    CannotDraw,          // no device bitmap could be made from it
    PixelsCutShort,      // the file ends before its pixel data does: the saver shows the rest blank
};

// A sentence for a person: what is wrong with the file.
std::string_view describe(ImageProblem problem);

}
