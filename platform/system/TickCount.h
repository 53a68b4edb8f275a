#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, from a monotonic clock; wraps like the system's.
std::uint32_t tickCount();

}
