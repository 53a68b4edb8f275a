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
