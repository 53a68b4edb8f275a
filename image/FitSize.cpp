/*
 * Shrinks a size to a pixel limit by scaling both sides by the same factor, then trimming single
 * pixels until the product fits.
 */
#include "image/FitSize.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

platform::Size FitSize(platform::Size size, std::int64_t maxPixels)
{
    const std::int64_t pixels = std::int64_t(size.width) * size.height;
    if (pixels <= maxPixels || size.width <= 0 || size.height <= 0)
        return size;
    const double factor = std::sqrt(double(maxPixels) / double(pixels));
    // Truncation could make a thin picture's short side 0: 1000 x 1 with a limit of 10 gives 100 x
    // 1, which the loop trims to 10 x 1.
    platform::Size fitted{std::max(1, int(size.width * factor)), std::max(1, int(size.height * factor))};
    // Rounding of the square root may leave it a row over.
    while (std::int64_t(fitted.width) * fitted.height > maxPixels) {
        if (fitted.width >= fitted.height)
            --fitted.width;
        else
            --fitted.height;
    }
    return fitted;
}

}
