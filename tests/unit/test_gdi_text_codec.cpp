#include "platform/system/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::utf8ToWindows1252;
using platform::windows1252ToUtf8;

TEST(TextCodec, EveryCodeSurvivesARoundTrip)
{
    std::string all;
    for (int code = 0; code < 256; ++code)
        all += static_cast<char>(code);
    EXPECT_EQ(utf8ToWindows1252(windows1252ToUtf8(all)), all);
}

TEST(TextCodec, CodesMapToTheirCharacters)
{
    struct Case {
        unsigned char code;
        const char* utf8;
    };
    const Case cases[] = {
        {'A', "A"},
        {0x80, "\u20AC"}, // euro sign
        {0x81, "\u0081"}, // unassigned: the control of the same number
        {0x8A, "\u0160"},
        {0x8D, "\u008D"},
        {0x8F, "\u008F"},
        {0x90, "\u0090"},
        {0x91, "\u2018"},
        {0x92, "\u2019"},
        {0x99, "\u2122"},
        {0x9D, "\u009D"},
        {0x9F, "\u0178"},
        {0xA0, "\u00A0"},
        {0xE9, "\u00E9"},
        {0xFF, "\u00FF"},
    };
    for (const Case& c : cases) {
        const std::string code(1, static_cast<char>(c.code));
        EXPECT_EQ(windows1252ToUtf8(code), c.utf8) << int(c.code);
        EXPECT_EQ(utf8ToWindows1252(c.utf8), code) << int(c.code);
    }
}

TEST(TextCodec, WhatTheCodePageCannotHoldBecomesAQuestionMark)
{
    struct Case {
        const char* utf8;
        const char* codes;
    };
    const Case cases[] = {
        {"\u0080", "?"},             // a C1 control that has a printable code here
        {"\u0100x", "?x"},           // Latin Extended-A outside the page
        {"a\u4E2Db", "a?b"},         // three bytes
        {"\U0001F600!", "?!"},       // four bytes
        {"\xC3", "?"},               // cut short
        {"\xC3(", "?("},             // continuation missing
        {"\xC0\xAF", "??"},          // overlong
        {"\xED\xA0\x80", "???"},     // a surrogate
        {"\xF4\x90\x80\x80", "????"}, // past U+10FFFF
        {"\xE2\x82", "?"},           // a three-byte sequence cut after two
        {"\x80z", "?z"},             // a stray continuation byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8ToWindows1252(c.utf8), c.codes) << c.utf8;
}

TEST(TextCodec, EmbeddedZerosAreKept)
{
    const std::string codes("a\0b", 3);
    EXPECT_EQ(windows1252ToUtf8(codes), codes);
    EXPECT_EQ(utf8ToWindows1252(codes), codes);
}

}

namespace {

// The character a conversion would turn into '?' first, found before anything is converted: what
// a text that must be kept exactly is refused for.
TEST(TextCodec, TheFirstCharacterTheCodePageCannotHoldIsFound)
{
    struct Case {
        const char* utf8;
        std::size_t position; // 0: every character is held
        char32_t codePoint;
        const char* character;
    };
    const Case cases[] = {
        {"Office Fish", 0, 0, ""},
        {"What? \u20AC5 caf\u00E9 \u0178", 0, 0, ""}, // '?' itself, and the page's own high codes
        {"\u041F\u0440\u0438", 1, 0x041F, "\u041F"},    // Cyrillic
        {"ab\u4E2D\u6587", 3, 0x4E2D, "\u4E2D"},        // CJK, after two held ones
        {"\u00E9\u00E8\U0001F600x", 3, 0x1F600, "\U0001F600"},
        {"\u0080", 1, 0x0080, "\u0080"},                 // a C1 control the page prints otherwise
        {"ok\xC3", 3, 0, ""},                            // a broken sequence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const auto unheld = platform::firstUnheldCharacter(c.utf8);
        EXPECT_EQ(unheld.has_value(), c.position != 0);
        if (!unheld || c.position == 0)
            continue;
        EXPECT_EQ(unheld->position, c.position);
        EXPECT_EQ(unheld->codePoint, c.codePoint);
        EXPECT_EQ(unheld->utf8, c.character);
        EXPECT_EQ(unheld->broken(), c.codePoint == 0);
    }
    EXPECT_EQ((platform::UnheldCharacter{1, 0x41F, "x"}.codePointText()), "U+041F");
    EXPECT_EQ((platform::UnheldCharacter{1, 0x1F600, "x"}.codePointText()), "U+1F600");
}

}
