/*
 * Fills the sixteen slots from the caller's random source; the highest draw, 31999 (0x7CFF), gives
 * red 255 and green 124.
 */
#include "config/CustomColours.h"

namespace vantrel {

namespace {
constexpr int CustomColourLimit = 32000;
}

std::array<platform::ColorRef, 16> MakeCustomColours(RandomSource& random)
{
    std::array<platform::ColorRef, 16> colours{};
    for (auto& colour : colours)
        colour = platform::ColorRef(random.below(CustomColourLimit));
    return colours;
}

}
