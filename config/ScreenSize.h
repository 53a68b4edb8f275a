#pragma once

#include <cstdint>

namespace vantrel {

// The screen in pixels, as the last set-up of a configuration dialog measured it; the About box
// is placed by the same measure.
struct ScreenSize {
    std::int16_t width = 0;
    std::int16_t height = 0;
};

// The one program-wide measure (ScreenWidth, ScreenHeight).
ScreenSize& measuredScreen();

}
