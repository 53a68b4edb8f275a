#include "platform/input/KeyComposer.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <string>
#include <vector>

using platform::KeyComposer;

namespace {

// A few lines of a locale's table: a dead key, a capital through Shift, and a compose sequence.
constexpr const char* Table = R"(
<dead_acute> <e> : "é" eacute
<dead_acute> <E> : "É" Eacute
<Multi_key> <o> <c> : "©" copyright
)";

struct Press {
    std::uint32_t keysym;
    const char* text;
};

std::vector<std::string> typed(KeyComposer& composer, std::initializer_list<Press> presses)
{
    std::vector<std::string> out;
    for (const Press& press : presses)
        out.push_back(composer.press(press.keysym, press.text).text);
    return out;
}

class KeyComposerTest : public ::testing::Test {
protected:
    std::unique_ptr<xkb_context, void (*)(xkb_context*)> context{xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref};
};

TEST_F(KeyComposerTest, ADeadKeyTypesNothingAndTheNextKeyTheCharacterTheyMake)
{
    KeyComposer composer = KeyComposer::fromTable(context.get(), Table, "en_US.UTF-8");
    using V = std::vector<std::string>;
    EXPECT_EQ(typed(composer, {{XKB_KEY_dead_acute, ""}, {XKB_KEY_e, "e"}}), (V{"", "é"}));
    // Shift held between the two keys does not end the sequence.
    EXPECT_EQ(typed(composer, {{XKB_KEY_dead_acute, ""}, {XKB_KEY_Shift_L, ""}, {XKB_KEY_E, "E"}}), (V{"", "", "É"}));
    EXPECT_EQ(typed(composer, {{XKB_KEY_Multi_key, ""}, {XKB_KEY_o, "o"}, {XKB_KEY_c, "c"}, {XKB_KEY_a, "a"}}),
        (V{"", "", "©", "a"}));
    // A sequence the table does not know types nothing, and what follows types itself again.
    EXPECT_EQ(typed(composer, {{XKB_KEY_dead_acute, ""}, {XKB_KEY_q, "q"}, {XKB_KEY_q, "q"}}), (V{"", "", "q"}));
    const KeyComposer::Typed composed = [&] {
        composer.press(XKB_KEY_dead_acute, "");
        return composer.press(XKB_KEY_e, "e");
    }();
    EXPECT_EQ(composed.keysym, std::uint32_t(XKB_KEY_eacute)); // the composed character's own key
}

TEST_F(KeyComposerTest, WithoutATableEveryKeyTypesItsOwnText)
{
    for (KeyComposer composer : {KeyComposer(), KeyComposer::fromTable(context.get(), "not a table <", "C")}) {
        EXPECT_EQ(typed(composer, {{XKB_KEY_dead_acute, ""}, {XKB_KEY_e, "e"}, {XKB_KEY_a, "a"}}),
            (std::vector<std::string>{"", "e", "a"}));
    }
}

}
