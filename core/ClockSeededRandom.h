#pragma once

#include "core/RandomSource.h"

#include <random>

namespace vantrel {

// The saver's own random source: a Mersenne twister seeded from the clock.
class ClockSeededRandom final : public RandomSource {
public:
    ClockSeededRandom();
    int below(int n) override;
    void reseed() override;

private:
    std::mt19937 engine_;
};

}
