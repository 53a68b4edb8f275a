#pragma once

// Helpers for the drawing tests: small surfaces written and compared as pictures of text.

#include "platform/drawing/Bitmap.h"

#include <map>
#include <string>
#include <vector>

namespace gditest {

// The colours of the raised and pressed control look: face, shadow, highlight and ink.
inline constexpr platform::Pixel Grey = platform::pixelOf(192, 192, 192);
inline constexpr platform::Pixel Shadow = platform::pixelOf(128, 128, 128);
inline constexpr platform::Pixel White = platform::pixelOf(255, 255, 255);
inline constexpr platform::Pixel Black = platform::pixelOf(0, 0, 0);

// One character a pixel, rows top down, through `legend`; '?' for a colour it lacks.
inline std::vector<std::string> picture(const platform::Bitmap& bitmap, const std::map<platform::Pixel, char>& legend)
{
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.width(); ++x) {
            const auto found = legend.find(bitmap.pixel(x, y));
            row += found != legend.end() ? found->second : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// Rows of pixels, top down, for comparing whole small bitmaps.
inline std::vector<std::vector<platform::Pixel>> pixelRows(const platform::Bitmap& bitmap)
{
    std::vector<std::vector<platform::Pixel>> rows;
    for (int y = 0; y < bitmap.height(); ++y)
        rows.emplace_back(bitmap.row(y), bitmap.row(y) + bitmap.width());
    return rows;
}

}
