#include "core/ClockSeededRandom.h"

#include <chrono>

namespace vantrel {

namespace {

// Spreads the clock's bits over the whole word, so two close moments start unrelated streams.
std::uint64_t mixed(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}

ClockSeededRandom::ClockSeededRandom()
{
    const auto now = std::uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    increment_ = mixed(now ^ 0xDA3E39CB94B95BDBull) | 1; // the stream; must be odd
    state_ = mixed(now) + increment_;
    next();
}

std::uint32_t ClockSeededRandom::next()
{
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ull + increment_;
    const auto xorshifted = std::uint32_t(((old >> 18) ^ old) >> 27);
    const auto rotation = std::uint32_t(old >> 59);
    return (xorshifted >> rotation) | (xorshifted << ((32 - rotation) & 31));
}

int ClockSeededRandom::below(int n)
{
    if (n <= 0)
        return 0;
    // Uniform on 0 .. n - 1 without a division in the usual case: the high half of a 64-bit
    // product, drawing again in the rare case that would favour some values.
    const auto range = std::uint32_t(n);
    std::uint64_t product = std::uint64_t(next()) * range;
    if (std::uint32_t(product) < range) {
        const std::uint32_t threshold = (0u - range) % range;
        while (std::uint32_t(product) < threshold)
            product = std::uint64_t(next()) * range;
    }
    return int(product >> 32);
}

}
