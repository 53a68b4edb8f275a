#pragma once

#include <cstdint>

namespace vantrel {

// One axis of one effect frame: the signed width hi - lo that the turned image covers, and the
// scale L / (hi - lo) kept as a real number with a 40-bit significand, held exactly as an
// integer significand over a power of two so that no second rounding creeps in.
class FrameScale {
public:
    static constexpr int SignificandBits = 40;

    // The set-up of frame `frameNumber` (2 to 9) for an axis of `length` pixels.
    static FrameScale forFrame(int frameNumber, int length);

    int lo() const { return lo_; }
    int hi() const { return hi_; }
    int span() const { return hi_ - lo_; }
    // The scale is significand / 2^shift; |significand| lies in [2^39, 2^40).
    std::int64_t significand() const { return significand_; }
    int shift() const { return shift_; }
    double value() const;

    // R(n x scale): the exact product rounded to the nearest integer, a half to the even one.
    std::int64_t roundedProduct(std::int64_t n) const;

private:
    FrameScale(int lo, int hi, int length);

    int lo_;
    int hi_;
    std::int64_t significand_ = 0;
    int shift_ = 0;
};

}
