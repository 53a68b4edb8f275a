#pragma once

#include "core/RandomSource.h"

#include <cstdint>

namespace testsupport {

// Many draws that look random and are the same every run.
class SeededRandom : public vantrel::RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed = 7) : state(seed) {}

    int below(int n) override
    {
        state = state * 1103515245u + 12345u;
        return n > 0 ? int((state >> 8) % std::uint32_t(n)) : 0;
    }
    void reseed() override {}

    std::uint32_t state;
};

}
