#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

namespace platform {

// The system's monotonic clock, read inline. The C++ library's steady clock is a call into that
// library, whose code a frame's loop would then fetch after every sleep for its few readings.
struct MonotonicClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<MonotonicClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept
    {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return time_point(duration(std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec));
    }
};

}
