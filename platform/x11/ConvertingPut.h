#pragma once

#include "platform/drawing/Bitmap.h"
#include "platform/x11/PixelConverter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace platform {

// Puts of the 32-bit surface into an X window whose visual holds other pixels (8, 15 or 16
// bits): each put converts the changed rectangle first. An indexed visual gets its colours
// from the window's colormap when first needed: the colours asked for exactly, the system's
// twenty stock colours and a 6 x 6 x 6 cube, or where the map has no room, its nearest cells.
class ConvertingPut {
public:
    ConvertingPut(xcb_connection_t* connection, std::uint32_t window);

    // A window of this program on the screen's own visual shows its colours through the
    // screen's default colormap, which is always installed. Call before making the put.
    static void takeDefaultColormap(xcb_connection_t* connection, std::uint32_t window);

    // Empty when the window can be drawn into; otherwise one line saying why not.
    const std::string& problem() const { return problem_; }
    // A colour that must show as it is (the background); allocated with the others.
    void keepExact(Pixel pixel);
    // The window's pixel value for `pixel`.
    std::uint32_t valueOf(Pixel pixel);
    // Sends rows of `stride` pixels from `first` to `area` of the window, in as many requests
    // as the server's limit needs.
    void put(std::uint32_t gc, const Pixel* first, std::size_t stride, const Rect& area);

private:
    const PixelConverter& converter();
    void allocateColours();

    xcb_connection_t* connection_;
    std::uint32_t window_;
    std::uint32_t colormap_ = 0;
    int colormapEntries_ = 0;
    std::string problem_;
    PixelLayout layout_;
    std::vector<Pixel> exact_;
    std::optional<PixelConverter> converter_;
    std::uint32_t largestPutBytes_ = 0;
    std::vector<std::uint8_t> rows_;
};

}
