#pragma once

namespace vantrel {

// The saver's random decisions: a uniformly distributed integer from 0 to n - 1.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // "random n"; 0 when n is 0 or less.
    virtual int below(int n) = 0;
    // The moments the design seeds the generator again from the clock; a source seeded from
    // the clock once may take no action.
    virtual void reseed() = 0;
};

}
