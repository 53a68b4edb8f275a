#include "core/ClockSeededRandom.h"

#include <chrono>

namespace vantrel {

ClockSeededRandom::ClockSeededRandom() { reseed(); }

int ClockSeededRandom::below(int n)
{
    if (n <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

void ClockSeededRandom::reseed()
{
    // Nanoseconds: reseeding on every tick must not start the same sequence twice.
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::seed_seq seed{std::uint32_t(now), std::uint32_t(std::uint64_t(now) >> 32)};
    engine_.seed(seed);
}

}
