#pragma once

#include "platform/system/TextCodec.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// The description a saver file carries, read from that file as the saver itself reads its
// own (in Windows-1252 codes). No value when the file is not a saver file: not an executable
// with the saver's two data places, or one whose description field lacks the "SCRNSAVE " mark.
std::optional<std::string> ReadSaverDescription(const std::string& path);

// The description a new saver is given, from the text the user typed (UTF-8). One made without
// a description is named after its own file, without the extension, so that the screen-saver
// list never shows a blank line.
struct NewSaverDescription {
    std::string codes;         // in Windows-1252 codes, as the saver file keeps it
    bool fromFileName = false; // nothing was typed
    // The first character that cannot be kept exactly: one the code page cannot hold, or a
    // control character. `codes` is then empty, and the saver is not to be written so.
    std::optional<platform::UnheldCharacter> unkept;
};
NewSaverDescription DescribeNewSaver(std::string_view typed, const std::string& saverPath);

}
