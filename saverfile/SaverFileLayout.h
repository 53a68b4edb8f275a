#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vantrel {

// Where the saver file's data places lie. A saver file is the program's executable part
// (an ELF image holding the description field and the config block as named sections),
// followed by a whole bitmap file, the image tail.
struct SaverFileLayout {
    static constexpr std::uint32_t DescriptionFieldSize = 56;  // length, "SCRNSAVE " + 30, 16 zeros
    static constexpr std::uint32_t ConfigBlockSize = 28;       // seven 32-bit records
    static constexpr std::uint32_t DescriptionPrefixLength = 9;
    static constexpr std::uint32_t LongestDescription = 30;
    static constexpr std::uint32_t DescriptionZeroBytes = 16;

    std::uint32_t descriptionFieldOffset = 0;
    std::uint32_t configBlockOffset = 0;
    std::uint32_t executablePartSize = 0;

    std::uint32_t descriptionTextOffset() const { return descriptionFieldOffset + 1 + DescriptionPrefixLength; }
    // The config block as the record number of a file taken as 4-byte records.
    std::uint32_t configBlockRecord() const { return configBlockOffset / 4; }
    std::uint32_t imageTailOffset() const { return executablePartSize; }

    // Reads the layout from the ELF headers of the executable at `path`; no value when the
    // file is not an executable with both sections.
    static std::optional<SaverFileLayout> readFrom(const std::string& path);

    // The running program's own layout, read once from its own file at start-up.
    static const SaverFileLayout& running();
    static void setRunning(const SaverFileLayout& layout);
};

}
