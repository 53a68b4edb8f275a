#include "config/CustomColours.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives the script's values, and remembers every bound it was asked for.
class ScriptedRandom : public vantrel::RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> values) : values_(std::move(values)) {}
    int below(int n) override
    {
        bounds.push_back(n);
        return values_[next_++ % values_.size()];
    }
    void reseed() override {}
    std::vector<int> bounds;

private:
    std::vector<int> values_;
    std::size_t next_ = 0;
};

}

TEST(CustomColours, SixteenDrawsBelow32000TakenAsRedLowGreenHighByte)
{
    ScriptedRandom random({0, 31999, 0x1234, 255, 256});
    const auto colours = vantrel::MakeCustomColours(random);
    EXPECT_EQ(random.bounds, std::vector<int>(16, 32000));
    EXPECT_EQ(colours[0], platform::rgb(0, 0, 0));
    EXPECT_EQ(colours[1], platform::rgb(0xFF, 0x7C, 0)); // 31999 = 0x7CFF
    EXPECT_EQ(colours[2], platform::rgb(0x34, 0x12, 0));
    EXPECT_EQ(colours[3], platform::rgb(255, 0, 0));
    EXPECT_EQ(colours[4], platform::rgb(0, 1, 0));
}
