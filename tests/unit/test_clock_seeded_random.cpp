/*
 * Draws many numbers from the generator to check their range and evenness, and compares two
 * generators made one after the other.
 */
#include "core/ClockSeededRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace vantrel;

TEST(ClockSeededRandom, DrawsEveryValueBelowNEquallyOften)
{
    ClockSeededRandom random;
    for (int n : {1, 3, 50, 150}) {
        std::vector<int> seen(std::size_t(n), 0);
        // Each value is expected 2000 times. The spread is at most about 45, so limits 300 away
        // are missed by chance very rarely.
        const int draws = 2000 * n;
        for (int i = 0; i < draws; ++i) {
            const int v = random.below(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
            ++seen[std::size_t(v)];
        }
        for (int count : seen) {
            EXPECT_GT(count, 1700) << "n = " << n;
            EXPECT_LT(count, 2300) << "n = " << n;
        }
    }
    // An empty or negative range gives 0.
    EXPECT_EQ(random.below(0), 0);
    EXPECT_EQ(random.below(-4), 0);
}

TEST(ClockSeededRandom, TwoGeneratorsMadeAtDifferentMomentsDrawDifferently)
{
    ClockSeededRandom a;
    ClockSeededRandom b;
    std::array<int, 16> first{}, second{};
    for (std::size_t i = 0; i < first.size(); ++i) {
        first[i] = a.below(1 << 30);
        second[i] = b.below(1 << 30);
    }
    EXPECT_NE(first, second);
}
