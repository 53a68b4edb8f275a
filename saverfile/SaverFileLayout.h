#pragma once

#include "platform/system/Result.h"

#include <cstdint>
#include <span>
#include <string>

namespace vantrel {

// Why a saver file could not be read: its code is the run-time error number (the system's error
// number, or SaverFileLayout::DiskReadError when the file was read but does not hold what it
// must), its message the reason in words.
using SaverFileError = platform::Error;

// Where the saver file's data places lie. A saver file is the program's executable part
// (an ELF image holding the description field and the config block as named sections),
// followed by a whole bitmap file, the image tail.
struct SaverFileLayout {
    // The classic "disk read error" of the run-time error report.
    static constexpr int DiskReadError = 100;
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

    // Reads the layout from the ELF headers of the executable at `path`. No value when the file
    // cannot be read or is not an executable with both sections lying inside it. Every offset and
    // size the headers give is checked against the file's size before it is used, so any header,
    // however damaged, only ends in an error.
    static platform::Result<SaverFileLayout> readFrom(const std::string& path);
    // The same for the bytes of a whole file.
    static platform::Result<SaverFileLayout> fromBytes(std::span<const std::uint8_t> file);
};

}
