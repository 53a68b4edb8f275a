#pragma once

namespace vantrel {

// The saver's random decisions: a uniformly distributed integer from 0 to n - 1.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // "random n"; 0 when n is 0 or less.
    virtual int below(int n) = 0;
    // Seeds the generator again from the clock.
    virtual void reseed() = 0;
};

}
