#pragma once

#include <array>
#include <cstdint>

namespace vantrel {

// What the frames show outside the turned image: BackgroundIndex for palette images (its low
// 8 bits, or low 4 bits in a 4-bit image), BackgroundTriple (blue, green, red) for 24-bit ones.
struct FrameBackground {
    std::uint16_t index = 0;
    std::array<std::uint8_t, 3> triple{};
};

}
