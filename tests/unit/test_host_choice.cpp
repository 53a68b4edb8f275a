/*
 * Checks how command-line arguments and the XSCREENSAVER_WINDOW value select a host window for the
 * saver, or give an error message. HostChoice::fromArguments is run on a table of argument lists,
 * and parseWindowId is then tested alone on the limits of the number format. No window without an
 * error means the ordinary full-screen run.
 */
#include "shell/HostChoice.h"

#include <gtest/gtest.h>

using namespace vantrel;

TEST(HostChoice, ArgumentsAndTheHostVariableChooseTheWindow)
{
    struct Case {
        std::vector<std::string> arguments;
        // Null stands for an unset variable; an empty one is treated the same way.
        const char* variable;
        std::optional<std::uint32_t> window;
        std::string error; // empty: no error
    };
    // The hex and decimal rows name the same windows: 0x1a00005 is 27262981 and 0x400001 is
    // 4194305. An error repeats the option in the spelling the user typed, with one dash or two.
    const Case cases[] = {
        {{"--window-id", "0x1a00005"}, nullptr, 0x1a00005, ""},
        {{"-window-id", "27262981"}, nullptr, 27262981, ""},
        {{"--window-id", "0X2A"}, nullptr, 0x2a, ""},
        {{"--window-id 0x2a"}, nullptr, 0x2a, ""}, // one command line, as the system sees it
        {{"--root"}, "0x400001", 0x400001, ""},
        {{"-root"}, "4194305", 4194305, ""},
        {{"--root"}, nullptr, std::nullopt, ""}, // no host: the ordinary full-screen saver
        {{"--root"}, "", std::nullopt, ""},
        {{}, "0x400001", std::nullopt, ""},      // only the host arguments read the variable
        {{"/s"}, "0x400001", std::nullopt, ""},  // any other argument: full screen, as ever
        {{"--window-id"}, nullptr, std::nullopt, "--window-id needs a window ID (hex 0x... or decimal)"},
        {{"-window-id"}, nullptr, std::nullopt, "-window-id needs a window ID (hex 0x... or decimal)"},
        {{"--window-id", "zz"}, nullptr, std::nullopt, "'zz' is not a window ID (hex 0x... or decimal)"},
        {{"--window-id", "0"}, nullptr, std::nullopt, "'0' is not a window ID (hex 0x... or decimal)"},
        {{"--root"}, "zz", std::nullopt, "XSCREENSAVER_WINDOW='zz' is not a window ID (hex 0x... or decimal)"},
        {{"-root"}, "0x", std::nullopt, "XSCREENSAVER_WINDOW='0x' is not a window ID (hex 0x... or decimal)"},
    };
    for (const auto& c : cases) {
        const HostChoice choice = HostChoice::fromArguments(c.arguments, c.variable);
        // Both the empty list and the null variable need a substitute, as neither can be indexed
        // or made into a string.
        const std::string shown = (c.arguments.empty() ? "(none)" : c.arguments[0]) + " / " + (c.variable ? c.variable : "unset");
        EXPECT_EQ(choice.window, c.window) << shown;
        EXPECT_EQ(choice.error, c.error) << shown;
    }
}

TEST(HostChoice, WindowIdsAreHexOrDecimalAndNeverNone)
{
    // X resource IDs leave the top three bits clear, so 0x1FFFFFFF is the highest accepted and
    // 0x20000000 the first refused. Zero is X's None. Signs are refused even after 0x, and the
    // twenty-digit number would overflow 64 bits.
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"0x1", 1}, {"0xdeadbe", 0xdeadbe}, {"0x1FFFFFFF", 0x1FFFFFFF}, {"123", 123},
        {"0", std::nullopt}, {"0x0", std::nullopt}, {"0x", std::nullopt}, {"", std::nullopt},
        {"-5", std::nullopt}, {"+5", std::nullopt}, {"0x-5", std::nullopt}, {"12a", std::nullopt},
        {"0x20000000", std::nullopt}, {"99999999999999999999", std::nullopt}, {"x12", std::nullopt},
    };
    for (const auto& [text, id] : cases)
        EXPECT_EQ(HostChoice::parseWindowId(text), id) << text;
}
