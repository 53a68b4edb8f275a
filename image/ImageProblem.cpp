/*
 * Maps each loading problem to a fixed English phrase through one switch.
 */
#include "image/ImageProblem.h"

namespace vantrel {

// The views point at string literals, so a caller may keep one for as long as the program runs.
std::string_view describe(ImageProblem problem)
{
    // Without a default label, a compiler can warn when a new enumerator has no phrase here.
    switch (problem) {
    case ImageProblem::None: return "no problem";
    case ImageProblem::CannotOpen: return "the file cannot be opened";
    case ImageProblem::NotARegularFile: return "it is not a regular file (a pipe, a device or a folder)";
    case ImageProblem::TooShort: return "the file is too short to be a bitmap";
    case ImageProblem::NotABitmap: return "the file is not a bitmap (it does not begin with \"BM\")";
    case ImageProblem::OutOfMemory: return "there is not enough memory for the image";
    case ImageProblem::TruncatedHeader: return "the file ends inside its info header or colour table";
    case ImageProblem::UnsupportedHeader:
        return "the info header is not one of the Windows forms of 40, 52, 56, 108 or 124 bytes";
    // For the height this means the absolute value: the loader accepts -200 as a top-down bitmap
    // of 200 rows.
    case ImageProblem::BadDimensions: return "the width or height is not between 1 and 32767";
    case ImageProblem::UnsupportedBitCount: return "the bits per pixel are not 1, 4, 8, 16, 24 or 32";
    case ImageProblem::UnsupportedCompression:
        return "the compression is not one of none, RLE8, RLE4 or bit fields (JPEG and PNG inside a bitmap are not read)";
    case ImageProblem::CompressionMismatch: return "the compression does not fit the bits per pixel";
    case ImageProblem::TopDownCompressed: return "a compressed bitmap cannot be stored top down";
    // The number repeats PaletteBuffer::MaxEntries, (2000 - 4) / 4 = 499, as plain text, so a
    // change there has to be made here too.
    case ImageProblem::TooManyColours: return "the bitmap uses more than 499 colours";
    case ImageProblem::PixelsNotAfterColourTable: return "the pixel rows do not directly follow the colour table";
    case ImageProblem::CannotDraw: return "the bitmap cannot be drawn";
    case ImageProblem::PixelsCutShort: return "the file is cut short: it ends inside its pixel data";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "unknown problem";
}

}
