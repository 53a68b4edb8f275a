/*
 * Sets up one axis of a frame and multiplies by its scale in integers. forFrame picks the edges lo
 * and hi, the constructor turns length / span into significand and shift, and roundedProduct
 * applies them. A negative span makes the significand negative.
 */
#include "effects/FrameScale.h"

#include <cmath>
#include <cstdlib>

namespace vantrel {

namespace {

using Wide = unsigned __int128;

constexpr Wide Low = Wide(1) << (FrameScale::SignificandBits - 1);
constexpr Wide High = Wide(1) << FrameScale::SignificandBits;

int bitLength(std::uint64_t v)
{
    int n = 0;
    for (; v; v >>= 1)
        ++n;
    return n;
}

}

FrameScale FrameScale::forFrame(int frameNumber, int length)
{
    int lo = frameNumber == 9 ? length : (frameNumber - 1) * (length / 8);
    int hi = length - lo;
    // Frame 5 narrows to about 10 pixels, never to a line.
    while (std::abs(lo - hi) < 10) {
        // Equal edges take the else branch, so hi ends above lo: length 80 at frame 5 goes from
        // 40, 40 to 35, 45.
        if (lo > hi) {
            ++lo;
            --hi;
        } else {
            --lo;
            ++hi;
        }
    }
    return FrameScale(lo, hi, length);
}

FrameScale::FrameScale(int lo, int hi, int length) : lo_(lo), hi_(hi)
{
    // length / |span|, rounded to 40 significant bits, a half away from zero.
    const std::uint64_t a = std::uint64_t(std::abs(length));
    const std::uint64_t b = std::uint64_t(std::abs(span()));
    if (a == 0)
        return; // an axis of no pixels has no steps to scale
    // The bit lengths give a first guess: 8 over a span of 10 starts at 39, falls below Low and
    // ends at 40.
    int shift = SignificandBits - 1 - (bitLength(a) - bitLength(b));
    auto quotient = [&](int s) { return (Wide(a) << s) / b; };
    while (quotient(shift) >= High)
        --shift;
    while (quotient(shift) < Low)
        ++shift;
    Wide q = quotient(shift);
    const Wide r = (Wide(a) << shift) - q * b;
    if (2 * r >= b)
        ++q;
    // Rounding up can carry to 2^40, one bit too long; half of that with a shift one less is the
    // same value.
    if (q == High) {
        q = Low;
        --shift;
    }
    significand_ = std::int64_t(q);
    if (span() < 0)
        significand_ = -significand_;
    shift_ = shift;
}

double FrameScale::value() const { return std::ldexp(double(significand_), -shift_); }

std::int64_t FrameScale::roundedProduct(std::int64_t n) const
{
    if (significand_ == 0)
        return 0;
    const __int128 product = __int128(n) * significand_;
    const bool negative = product < 0;
    const Wide magnitude = negative ? Wide(-product) : Wide(product);
    Wide q = magnitude >> shift_;
    const Wide rest = magnitude - (q << shift_);
    const Wide half = Wide(1) << (shift_ - 1);
    // 2.5 goes to 2 and 3.5 to 4; working on the magnitude takes -2.5 to -2.
    if (rest > half || (rest == half && (q & 1)))
        ++q;
    return negative ? -std::int64_t(q) : std::int64_t(q);
}

}
