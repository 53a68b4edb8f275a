#pragma once

#include <optional>
#include <string>

namespace vantrel::idle {

// Why the watcher cannot watch this session, decided from its environment before anything
// connects; no value when it can try.
std::optional<std::string> RefusalForSession(const char* waylandDisplay, const char* sessionType,
                                             const char* display);

}
