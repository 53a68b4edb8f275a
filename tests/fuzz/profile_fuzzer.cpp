// Feeds arbitrary bytes to the profile parser as a CONTROL.INI and checks what must hold for
// any file: the text writes back unchanged, lookups and integer reading stay in bounds, and a
// write that is accepted reads back as written, in memory and after a fresh parse.

#include "platform/system/ProfileDocument.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Names taken from the input, so that lookups and writes meet real sections and keys.
struct Names {
    std::string_view section = "Screen Saver.Vantrel 1.5";
    std::string_view key = "PWProtected";
};

Names namesIn(std::string_view text)
{
    Names names;
    bool haveSection = false;
    bool haveKey = false;
    while (!text.empty() && !(haveSection && haveKey)) {
        const std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        const std::size_t open = line.find('[');
        const std::size_t close = line.rfind(']');
        if (!haveSection && open != std::string_view::npos && close != std::string_view::npos && close > open) {
            names.section = line.substr(open + 1, close - open - 1);
            haveSection = true;
        } else if (const std::size_t equals = line.find('='); !haveKey && equals != std::string_view::npos) {
            names.key = line.substr(0, equals);
            haveKey = true;
        }
    }
    return names;
}

void checkWrite(const std::string& before, std::string_view section, std::string_view key, std::string_view value)
{
    platform::ProfileDocument document(before);
    const bool stored = document.set(section, key, value);
    require(stored == platform::ProfileDocument::canStore(section, key, value));
    if (!stored) {
        require(document.text() == before);
        return;
    }
    const auto inMemory = document.find(section, key);
    require(inMemory && *inMemory == trimmed(value));
    const std::string after = document.text();
    const platform::ProfileDocument reread(after);
    const auto fromText = reread.find(section, key);
    require(fromText && *fromText == trimmed(value));
    require(reread.text() == after);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const platform::ProfileDocument document(text);
    require(document.text() == text);

    const Names names = namesIn(text);
    if (const auto value = document.find(names.section, names.key)) {
        const int number = platform::readProfileInt(*value);
        require(value->empty() || (*value)[0] == '-' || number >= 0);
    }
    (void)document.find("ScreenSaver", "Password");

    checkWrite(text, names.section, names.key, "1");
    checkWrite(text, names.section, "Fuzz", names.key);
    checkWrite(text, "Fuzz.New", names.key, names.section);
    return 0;
}
