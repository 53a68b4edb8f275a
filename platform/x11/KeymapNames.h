#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::x11 {

// The names the X server's keyboard map was built from, as it publishes them on the root
// window (the _XKB_RULES_NAMES property): rules, model, layout, variant and options, each
// ended by a zero byte.
struct KeymapNames {
    std::string rules;
    std::string model;
    std::string layout;
    std::string variant;
    std::vector<std::string> options; // split at the commas, empty ones left out

    static KeymapNames parse(std::string_view property);
    bool hasOption(std::string_view option) const;
};

}
