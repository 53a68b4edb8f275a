#pragma once

#include "core/RandomSource.h"
#include "platform/drawing/Color.h"

#include <array>

namespace vantrel {

// The 16 custom colours the colour dialog starts with: each a random integer below 32000 taken
// as a colour value (red its low byte, green its high byte, blue 0). Made afresh for every
// colour dialog, so colours defined there are not kept.
std::array<platform::ColorRef, 16> MakeCustomColours(RandomSource& random);

}
