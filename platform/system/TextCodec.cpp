#include "platform/system/TextCodec.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

// Codes 0x80-0x9F; everything else is the Unicode character of the same number.
constexpr std::array<char32_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

char32_t unicodeOf(unsigned char code)
{
    if (code >= 0x80 && code <= 0x9F)
        return HighControls[code - 0x80];
    return code;
}

constexpr char Unrepresentable = '?';

char codeOf(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return Unrepresentable;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One character from `in` at `pos`: its code point, or none for an ill-formed sequence.
// `pos` always moves on by at least one byte; a broken sequence is passed over as one
// unit (its maximal well-formed start), so it turns into a single '?'.
bool decodeOne(std::string_view in, std::size_t& pos, char32_t& out)
{
    const auto lead = static_cast<unsigned char>(in[pos++]);
    if (lead < 0x80) {
        out = lead;
        return true;
    }
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        if (lead == 0xF4)
            high = 0x8F; // past U+10FFFF
    } else {
        return false;
    }
    char32_t c = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if (pos >= in.size())
            return false;
        const auto next = static_cast<unsigned char>(in[pos]);
        if (next < low || next > high)
            return false;
        low = 0x80;
        high = 0xBF;
        c = (c << 6) | (next & 0x3F);
        ++pos;
    }
    out = c;
    return true;
}

}

std::string utf8ToWindows1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = 0;
        out += decodeOne(utf8, pos, c) ? codeOf(c) : Unrepresentable;
    }
    return out;
}

std::optional<UnheldCharacter> firstUnheldCharacter(std::string_view utf8)
{
    std::size_t pos = 0;
    for (std::size_t position = 1; pos < utf8.size(); ++position) {
        const std::size_t start = pos;
        char32_t c = 0;
        if (!decodeOne(utf8, pos, c))
            return UnheldCharacter{position, 0, {}};
        // '?' is the one character a conversion may rightly give as '?'.
        if (c != Unrepresentable && codeOf(c) == Unrepresentable)
            return UnheldCharacter{position, c, std::string(utf8.substr(start, pos - start))};
    }
    return std::nullopt;
}

std::string UnheldCharacter::codePointText() const
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(codePoint));
    return text;
}

std::string windows1252ToUtf8(std::string_view codes)
{
    std::string out;
    out.reserve(codes.size() * 2);
    for (char code : codes)
        appendUtf8(out, unicodeOf(static_cast<unsigned char>(code)));
    return out;
}

}
