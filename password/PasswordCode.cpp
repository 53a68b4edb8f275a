/*
 * Turns a typed password into a code of the same length by chaining guarded XORs, so that
 * passwords can be compared by their codes. The text is upper-cased, then run left to right and,
 * from two characters on, right to left. Each pass mixes in the length, the position and the
 * neighbour it has just rewritten.
 */
#include "password/PasswordCode.h"

namespace vantrel {

namespace {

std::uint8_t at(const std::string& text, std::size_t index) { return static_cast<std::uint8_t>(text[index]); }

void put(std::string& text, std::size_t index, std::uint8_t code) { text[index] = static_cast<char>(code); }

// Only ASCII letters: accented letters keep their case, as the shared format demands.
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}

std::uint8_t GuardedXor(std::uint8_t c, std::uint8_t v)
{
    const auto x = static_cast<std::uint8_t>(c ^ v);
    // Only the result is tested: a blank (32) XORed with 42 would give 10, so it stays a blank.
    return ExcludedCodes[x] ? c : x;
}

// Positions below are 0-based; the value XORed for "position - 1" is therefore the index.
void ForwardPass(std::string& text)
{
    const auto n = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint8_t c = GuardedXor(at(text, i), n);
        if (i == 0) {
            c = GuardedXor(c, 42);
        } else {
            c = GuardedXor(c, static_cast<std::uint8_t>(i));
            c = GuardedXor(c, at(text, i - 1));
        }
        put(text, i, c);
    }
}

void BackwardPass(std::string& text)
{
    const auto n = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = text.size(); i-- > 0;) {
        std::uint8_t c = GuardedXor(at(text, i), n);
        if (i + 1 == text.size()) {
            c = GuardedXor(c, 42);
        } else {
            c = GuardedXor(c, static_cast<std::uint8_t>(i));
            c = GuardedXor(c, at(text, i + 1));
        }
        put(text, i, c);
    }
}

std::string EncodePassword(std::string_view codes)
{
    std::string text(codes);
    for (char& c : text)
        c = upperAscii(c);
    if (text.empty())
        return text;
    ForwardPass(text);
    // On one character the second pass would undo the first: "a" goes from 65 to 64 to 106 ("j"),
    // and XORing with 1 and 42 again leads back to 65.
    if (text.size() >= 2)
        BackwardPass(text);
    return text;
}

}
