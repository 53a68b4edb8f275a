#include "saverfile/SaverDescription.h"

#include "platform/system/File.h"
#include "saverfile/SaverFileLayout.h"

#include <cstring>

namespace vantrel {

std::optional<std::string> ReadSaverDescription(const std::string& path)
{
    const auto layout = SaverFileLayout::readFrom(path);
    if (!layout)
        return std::nullopt;
    auto file = platform::File::open(path, platform::File::Mode::Read);
    if (!file)
        return std::nullopt;
    char field[1 + SaverFileLayout::DescriptionPrefixLength + SaverFileLayout::LongestDescription];
    if (!file->seek(layout->descriptionFieldOffset) || file->read(field, sizeof field) != sizeof field)
        return std::nullopt;
    if (std::memcmp(field + 1, "SCRNSAVE ", SaverFileLayout::DescriptionPrefixLength) != 0)
        return std::nullopt;
    const char* text = field + 1 + SaverFileLayout::DescriptionPrefixLength;
    return std::string(text, strnlen(text, SaverFileLayout::LongestDescription));
}

}
