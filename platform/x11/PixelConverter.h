#pragma once

#include "platform/drawing/Color.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A colour cell of an indexed visual: the pixel value and the colour the screen shows for it.
struct ColourCell {
    std::uint32_t pixel = 0;
    std::uint8_t red = 0, green = 0, blue = 0;
};

// How an X visual lays out its pixels in an image the server is sent.
struct PixelLayout {
    int depth = 24;
    int bitsPerPixel = 32;
    int scanlinePad = 32;              // each row's bits are a multiple of this
    bool mostSignificantFirst = false; // the server's image byte order
    // True colour: where each channel's bits lie. Indexed: the cells to choose from.
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    bool indexed = false;
    std::vector<ColourCell> cells;
};

// Turns rows of the 32-bit surface into a visual's pixels: for displays of fewer bits, whose
// windows cannot take the surface's pixels as they are. True colour rounds each channel to its
// nearest level; an indexed visual shows the nearest of its cells, a cell's own colour exactly.
class PixelConverter {
public:
    explicit PixelConverter(const PixelLayout& layout);

    // Whether the layout is one this converter can write (8, 16 or 32 bits a pixel; masks or
    // cells to map onto).
    static bool supports(const PixelLayout& layout);

    std::size_t rowBytes(int width) const;
    std::uint32_t valueOf(Pixel pixel) const;
    // Writes `width` pixels of `source` as one row of the image, padding included.
    void convertRow(const Pixel* source, int width, std::uint8_t* out) const;

private:
    int bytesPerPixel_;
    int padBytes_;
    bool mostSignificantFirst_;
    bool indexed_;
    std::array<std::uint32_t, 256> red_{}, green_{}, blue_{}; // a channel's value, in place
    std::vector<std::uint32_t> nearest_;                       // by 5-5-5 colour, indexed visuals
    // Bins that hold the colours of several cells: each colour of those finds its own cell.
    struct Crowded {
        Pixel colour;
        std::uint32_t cell;
    };
    std::vector<Crowded> crowded_;
    std::vector<std::uint32_t> crowdedNearest_; // the bin's nearest cell, for its other colours
};

}
