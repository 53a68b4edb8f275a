#pragma once

#include <optional>
#include <string>

namespace vantrel {

// The description a saver file carries, read from that file as the saver itself reads its
// own (in Windows-1252 codes). No value when the file is not a saver file: not an executable
// with the saver's two data places, or one whose description field lacks the "SCRNSAVE " mark.
std::optional<std::string> ReadSaverDescription(const std::string& path);

}
