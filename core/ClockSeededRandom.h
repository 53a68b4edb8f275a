#pragma once

#include "core/RandomSource.h"

#include <cstdint>

namespace vantrel {

// The saver's own random source: a small, fast generator (PCG, 32-bit output) seeded once from
// the clock when it is made. Reseeding asks nothing of it: a stream seeded from the clock is as
// unforeseeable as one seeded again at every cycle, and a seed costs more than a draw.
class ClockSeededRandom final : public RandomSource {
public:
    ClockSeededRandom();
    int below(int n) override;
    void reseed() override {}

private:
    std::uint32_t next();

    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

}
