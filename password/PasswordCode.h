#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel {

// The code of the screen-saver password as the Password entry of CONTROL.INI holds it. The
// entry is shared with every other saver on the system, so the encoding and its constants are
// fixed. Codes are never decoded: callers encode what was typed and compare the codes.

namespace detail {
constexpr std::array<bool, 256> makeExcludedCodes()
{
    std::array<bool, 256> excluded {};
    for (int code = 0; code < 256; ++code)
        excluded[code] = code <= 32 || code == 61 || code == 91 || code == 93 || (code >= 127 && code <= 144) || code >= 147;
    return excluded;
}
}

// Codes no step may produce: controls and the blank, the profile's own "=", "[" and "]", and
// every code above 126 except 145 and 146.
inline constexpr std::array<bool, 256> ExcludedCodes = detail::makeExcludedCodes();

// c XOR v, unless that lands in ExcludedCodes; then c unchanged.
std::uint8_t GuardedXor(std::uint8_t c, std::uint8_t v);

// The two chained passes over an upper-cased text, in place.
void ForwardPass(std::string& text);
void BackwardPass(std::string& text);

// The code of a text of 8-bit Windows-1252 codes (0 to 255 characters; a longer text takes
// its length and positions as 8-bit values). The code has the length of the text.
std::string EncodePassword(std::string_view codes);

}
