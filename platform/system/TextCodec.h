#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The system works in single-byte Windows-1252 codes; Qt and the files around it in UTF-8.
// Every code converts both ways, the five unassigned ones (0x81, 0x8D, 0x8F, 0x90, 0x9D) to
// and from the control characters of the same number, so nothing is lost on a round trip.

// A character the code page cannot hold, or a broken UTF-8 sequence, becomes '?'.
std::string utf8ToWindows1252(std::string_view utf8);
std::string windows1252ToUtf8(std::string_view codes);

// The first character of a UTF-8 text that the code page cannot hold, or its first broken
// sequence: what a conversion would turn into '?'.
struct UnheldCharacter {
    std::size_t position = 0; // counted in characters, 1 for the first
    char32_t codePoint = 0;   // 0 for a broken sequence
    std::string utf8;         // the character as written; empty for a broken sequence

    bool broken() const { return utf8.empty(); }
    // "U+0416", as the code page itself cannot show it.
    std::string codePointText() const;
};
std::optional<UnheldCharacter> firstUnheldCharacter(std::string_view utf8);

}
