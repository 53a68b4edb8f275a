#include "saverfile/SaverDescription.h"

#include "platform/system/File.h"
#include "saverfile/SaverFileLayout.h"

#include <cstring>
#include <filesystem>

namespace vantrel {

namespace {

// The first control character of a UTF-8 text. The conversion makes one code of each character
// (a broken sequence too), so a code's place is its character's.
std::optional<platform::UnheldCharacter> firstControlCharacter(std::string_view utf8)
{
    const std::string codes = platform::utf8ToWindows1252(utf8);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const auto code = static_cast<unsigned char>(codes[i]);
        // The five codes the page leaves unassigned stand for the C1 controls of their number.
        const bool control = code < 0x20 || code == 0x7F || code == 0x81 || code == 0x8D || code == 0x8F
            || code == 0x90 || code == 0x9D;
        if (control)
            return platform::UnheldCharacter{i + 1, code, platform::windows1252ToUtf8(codes.substr(i, 1))};
    }
    return std::nullopt;
}

}

NewSaverDescription DescribeNewSaver(std::string_view typed, const std::string& saverPath)
{
    NewSaverDescription made;
    std::string text(typed);
    if (text.empty()) {
        text = std::filesystem::path(saverPath).stem().string();
        made.fromFileName = true;
    }
    // Whichever comes first: the user is told of the first character that cannot stay.
    auto unheld = platform::firstUnheldCharacter(text);
    auto control = firstControlCharacter(text);
    if (unheld && control)
        made.unkept = unheld->position < control->position ? unheld : control;
    else
        made.unkept = unheld ? unheld : control;
    if (!made.unkept)
        made.codes = platform::utf8ToWindows1252(text);
    return made;
}

std::optional<std::string> ReadSaverDescription(const std::string& path)
{
    const auto layout = SaverFileLayout::readFrom(path);
    if (!layout)
        return std::nullopt;
    auto file = platform::File::open(path, platform::File::Mode::Read);
    if (!file)
        return std::nullopt;
    char field[1 + SaverFileLayout::DescriptionPrefixLength + SaverFileLayout::LongestDescription];
    if (!file->seek(layout->descriptionFieldOffset) || !file->readExactly(field, sizeof field))
        return std::nullopt;
    if (std::memcmp(field + 1, "SCRNSAVE ", SaverFileLayout::DescriptionPrefixLength) != 0)
        return std::nullopt;
    const char* text = field + 1 + SaverFileLayout::DescriptionPrefixLength;
    return std::string(text, strnlen(text, SaverFileLayout::LongestDescription));
}

}
