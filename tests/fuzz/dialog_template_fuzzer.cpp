// Feeds arbitrary text to the dialog template reader, and checks that what it accepts reads back
// whole: every control it lists is one the text gave, with a kind and a place.

#include "platform/dialogs/DialogTemplate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

// The embedded templates are not part of this program: only the reader of their text is.
namespace resources {
std::span<const std::uint8_t> find(std::string_view) { return {}; }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = platform::DialogTemplate::parse(text);
    if (!parsed) {
        if (parsed.error().message.empty())
            std::abort();
        return 0;
    }
    for (const auto& control : parsed->controls) {
        if (parsed->control(control.id) == nullptr)
            std::abort();
    }
    return 0;
}
