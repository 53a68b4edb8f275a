#pragma once

#include "platform/system/MonotonicClock.h"

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, from a monotonic clock; wraps like the system's.
inline std::uint32_t tickCount()
{
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(MonotonicClock::now().time_since_epoch()).count());
}

}
