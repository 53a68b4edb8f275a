/*
 * Completes a chosen path with the saver extension when it lacks one.
 */
#include "saverfile/SaverTargetName.h"

#include <algorithm>

namespace vantrel {

namespace {

constexpr std::string_view Extension = ".scr";

// Changes ASCII letters only, so the bytes of other UTF-8 characters compare exactly.
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(),
        [](char a, char b) { return upper(a) == upper(b); });
    return found != text.end();
}

}

std::string SaverTargetName(std::string_view chosenPath)
{
    std::string target(chosenPath);
    // "cat" becomes "cat.scr", but "cat.SCR" and "my.scrap/cat" stay as typed.
    if (!containsIgnoringCase(target, Extension))
        target += Extension;
    return target;
}

}
