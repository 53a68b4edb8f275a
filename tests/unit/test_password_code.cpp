#include "password/PasswordCode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vantrel::EncodePassword;
using vantrel::ExcludedCodes;
using vantrel::GuardedXor;

std::string codes(std::initializer_list<int> values)
{
    std::string text;
    for (int value : values)
        text += static_cast<char>(value);
    return text;
}

std::string fromHex(std::string_view hex)
{
    std::string text;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        text += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return text;
}

TEST(PasswordCode, ExcludedCodesAreExactlyTheFixedSet)
{
    std::string allowed;
    for (int code = 0; code < 256; ++code) {
        if (!ExcludedCodes[code])
            allowed += static_cast<char>(code);
    }
    std::string expected;
    for (int code = 33; code <= 126; ++code) {
        if (code != 61 && code != 91 && code != 93)
            expected += static_cast<char>(code);
    }
    expected += codes({145, 146});
    EXPECT_EQ(allowed, expected);
    EXPECT_EQ(allowed.size(), 93u);
}

TEST(PasswordCode, GuardedXorRefusesExcludedResults)
{
    struct Case { int c, v, result; };
    const Case cases[] = {
        {65, 3, 66},     // allowed result
        {107, 105, 107}, // 2 is refused
        {65, 65, 65},    // 0 is refused
        {65, 124, 65},   // 61, the equals sign, is refused
        {144, 1, 145},   // 145 is allowed
        {144, 2, 146},   // 146 is allowed
        {146, 1, 146},   // 147 is refused
        {145, 1, 145},   // 144 is refused
        {200, 0, 200},   // x = c itself, excluded: unchanged either way
    };
    for (const Case& c : cases)
        EXPECT_EQ(GuardedXor(std::uint8_t(c.c), std::uint8_t(c.v)), c.result) << c.c << " ^ " << c.v;
}

TEST(PasswordCode, WorkedExampleAndItsCapitals)
{
    std::string text = "ABC";
    vantrel::ForwardPass(text);
    EXPECT_EQ(text, codes({104, 40, 106}));
    vantrel::BackwardPass(text);
    EXPECT_EQ(text, "kiC");

    EXPECT_EQ(EncodePassword("abc"), "kiC");
    EXPECT_EQ(EncodePassword("ABC"), "kiC");
    EXPECT_EQ(EncodePassword("aBc"), "kiC");
}

TEST(PasswordCode, EmptyTextGivesEmptyCode) { EXPECT_EQ(EncodePassword(""), ""); }

TEST(PasswordCode, OneCharacterGetsOnlyTheForwardPass)
{
    struct Case { int character, code; };
    const Case cases[] = {
        {'a', 106}, // 65 ^ 1 = 64, 64 ^ 42 = 106; a backward pass would undo both
        {'k', 96},  // 75 ^ 1 = 74, 74 ^ 42 = 96
        {'*', 43},  // 42 ^ 1 = 43, then 43 ^ 42 = 1 is refused
        {144, 145}, // 144 ^ 1 = 145, then 145 ^ 42 = 187 is refused: a code of 145
        {147, 146}, // 147 ^ 1 = 146, then 146 ^ 42 = 184 is refused: a code of 146
        {200, 200}, // 201 and 226 are both refused
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodePassword(codes({c.character})), codes({c.code})) << c.character;
}

TEST(PasswordCode, RefusedStepsLetExcludedCharactersSurvive)
{
    EXPECT_EQ(EncodePassword(codes({255, 255})), codes({255, 255}));
    // With 32 blanks every step at the first position is refused (32 ^ 32 = 0, 32 ^ 42 = 10),
    // and so is every step at position 30, where 61 would have stood.
    EXPECT_EQ(EncodePassword(std::string(32, ' ')), " !\"#$%&'()*+,-./0123456789:;< >?");
}

TEST(PasswordCode, OnlyAsciiLettersAreUpperCased)
{
    // 0xE9 (e acute) enters the passes as itself, not as its capital 0xC9.
    EXPECT_EQ(EncodePassword(codes({0xE9, 'x'})), codes({233, 114}));
    EXPECT_EQ(EncodePassword(codes({0xC9, 'x'})), codes({201, 114}));
    EXPECT_NE(EncodePassword("1{"), EncodePassword("1["));
}

// Every step either keeps a character or gives it an allowed code, so an excluded code can only
// be a character of the text that no step could change.
TEST(PasswordCode, CodesKeepTheLengthAndProduceNoNewExcludedCode)
{
    for (std::size_t length : {2u, 3u, 17u, 40u, 254u, 255u}) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>(33 + (i * 7) % 94);
        const std::string code = EncodePassword(text);
        ASSERT_EQ(code.size(), length);
        for (std::size_t i = 0; i < length; ++i) {
            if (ExcludedCodes[static_cast<unsigned char>(code[i])]) {
                EXPECT_EQ(code[i], text[i]) << "position " << i << " at length " << length;
            }
        }
    }
}

TEST(PasswordCode, TwoHundredFiftyFiveCharactersUseLengthAndPositionAsBytes)
{
    // The length 255 and the position values up to 254 are XORed as bytes; the code was worked
    // out independently, step by step.
    std::string text;
    for (int i = 0; i < 255; ++i)
        text += static_cast<char>(33 + (i * 7) % 94);
    const std::string expected = fromHex(
        "21282f36392954676851474e554f6a4f63506a6c4f564b444b525950316265304592535a4192733c6a4e6845714a334c575e"
        "4553687546654f7e46796b583f34495057442e64782a44662c7d257a3c71255e5c296f447a5a6f794b393b546228376f5272"
        "367d2f764e3e39512d74293a2c485f297a754b913792317572304d7561473b7a327d2b262d343b29506072452c5333234a58"
        "38697721672a7e25672e7e29272e3e506c2f65346c3375386c43674c7e473e2c5c796b512121585e2e40764b323759477e70"
        "4025594f3a7c60216926702d69227029525c3e6b725c32613b7a327d2b262d343b29506072452c5333234a58386974226429"
        "7d26642d7d");
    ASSERT_EQ(expected.size(), 255u);
    EXPECT_EQ(EncodePassword(text), expected);
}

}
