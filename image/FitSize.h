#pragma once

#include "platform/drawing/Geometry.h"

#include <cstdint>

namespace vantrel {

// The largest size of the same aspect (each side within one pixel of it) that has at most
// `maxPixels` pixels; a size that fits already is returned unchanged.
platform::Size FitSize(platform::Size size, std::int64_t maxPixels);

}
