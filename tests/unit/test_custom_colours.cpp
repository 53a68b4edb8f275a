/*
 * Feeds scripted draws to the colour maker and checks the limit it asks for and how a number
 * splits into red and green, with blue at zero.
 */
#include "config/CustomColours.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CustomColours, SixteenDrawsBelow32000TakenAsRedLowGreenHighByte)
{
    testsupport::ScriptedRandom random({0, 31999, 0x1234, 255, 256});
    const auto colours = vantrel::MakeCustomColours(random);
    EXPECT_EQ(random.asked, std::vector<int>(16, 32000));
    EXPECT_EQ(colours[0], platform::rgb(0, 0, 0));
    EXPECT_EQ(colours[1], platform::rgb(0xFF, 0x7C, 0)); // 31999 = 0x7CFF
    EXPECT_EQ(colours[2], platform::rgb(0x34, 0x12, 0));
    EXPECT_EQ(colours[3], platform::rgb(255, 0, 0));
    // 256 is 0x0100.
    EXPECT_EQ(colours[4], platform::rgb(0, 1, 0));
}
