#include "shell/CommandLine.h"

#include <gtest/gtest.h>

using namespace vantrel;

TEST(CommandLine, OnlyExactlySlashCOrDashCConfigures)
{
    const std::pair<std::vector<std::string>, RunMode> cases[] = {
        {{}, RunMode::ShowSaver},
        {{"/c"}, RunMode::Configure},
        {{"-c"}, RunMode::Configure},
        {{"/c", "more"}, RunMode::Configure},
        {{"/s"}, RunMode::ShowSaver},
        {{"/C"}, RunMode::ShowSaver},
        {{"-C"}, RunMode::ShowSaver},
        {{"/c:1234"}, RunMode::ShowSaver},
        {{"/cx"}, RunMode::ShowSaver},
        {{"\t/c"}, RunMode::Configure},
        {{"/c something"}, RunMode::Configure},
        {{"", "/c"}, RunMode::Configure},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(RunModeFromArguments(arguments), expected) << (arguments.empty() ? "(none)" : arguments[0]);
}
