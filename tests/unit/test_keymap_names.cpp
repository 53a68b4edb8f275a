/*
 * Checks how KeymapNames::parse splits a run of zero-ended strings into rules, model, layout,
 * variant and options, and how hasOption searches the last of these. A helper builds the bytes,
 * parse turns them into fields, and the tests look only at the result, so no X server takes part.
 */
#include "platform/x11/KeymapNames.h"

#include <gtest/gtest.h>

using platform::x11::KeymapNames;

namespace {

// Ends each field with a zero, the last one too, so an empty field still takes one byte and keeps
// its place.
std::string property(std::initializer_list<std::string_view> fields)
{
    std::string bytes;
    for (std::string_view field : fields) {
        bytes += field;
        bytes += '\0';
    }
    return bytes;
}

}

TEST(KeymapNames, ReadsTheFiveFieldsAndSplitsTheOptions)
{
    const KeymapNames names
        = KeymapNames::parse(property({"evdev", "pc105", "us,de", ",nodeadkeys", "grab:break_actions,ctrl:nocaps"}));
    EXPECT_EQ(names.rules, "evdev");
    EXPECT_EQ(names.model, "pc105");
    EXPECT_EQ(names.layout, "us,de");
    EXPECT_EQ(names.variant, ",nodeadkeys");
    EXPECT_EQ(names.options, (std::vector<std::string>{"grab:break_actions", "ctrl:nocaps"}));
    EXPECT_TRUE(names.hasOption("grab:break_actions"));
    EXPECT_TRUE(names.hasOption("ctrl:nocaps"));
}

TEST(KeymapNames, FindsAnOptionOnlyWhenItIsListedWhole)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool breakable;
    };
    // The case without the last zero passes its length, because a string built from the bare
    // literal would stop at the first zero. Its 34 bytes are 6 + 6 + 3 + 1 for the four ended
    // fields and 18 for the option.
    const Case cases[] = {
        {"no property at all", "", false},
        {"no options", property({"evdev", "pc105", "us", "", ""}), false},
        {"other options", property({"evdev", "pc105", "us", "", "ctrl:nocaps,compose:ralt"}), false},
        {"the option alone", property({"evdev", "pc105", "us", "", "grab:break_actions"}), true},
        {"last of several, blanks around", property({"evdev", "pc105", "us", "", "ctrl:nocaps, grab:break_actions "}),
            true},
        {"empty entries between", property({"evdev", "pc105", "us", "", ",,grab:break_actions,"}), true},
        {"the last zero missing", std::string("evdev\0pc105\0us\0\0grab:break_actions", 34), true},
        {"a longer name that starts the same", property({"evdev", "pc105", "us", "", "grab:break_actions2"}), false},
        {"the debug keys only", property({"evdev", "pc105", "us", "", "grab:debug"}), false},
        {"cut short before the options", property({"evdev", "pc105"}), false},
        {"named in the layout field, not an option", property({"evdev", "pc105", "grab:break_actions", "", ""}),
            false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeymapNames::parse(c.bytes).hasOption("grab:break_actions"), c.breakable) << c.what;
}
