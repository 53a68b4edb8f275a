#pragma once

#include "core/RandomSource.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace testsupport {

// Random numbers as a test scripts them. A spent script gives 0, which starts nothing; a
// scripted value is kept below the bound asked for, as a real source's would be.
class ScriptedRandom : public vantrel::RandomSource {
public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::deque<int> values) : script(std::move(values)) {}

    int below(int n) override
    {
        asked.push_back(n);
        if (script.empty())
            return 0;
        const int v = script.front();
        script.pop_front();
        return std::min(v, std::max(n - 1, 0));
    }
    void reseed() override { ++reseeds; }

    std::deque<int> script;
    std::vector<int> asked; // every bound, in order
    int reseeds = 0;
};

}
