/*
 * Splits a block of zero-ended names into its fields, then the fifth field into options at its
 * commas. Both steps consume a view from the front, and a block that ends early leaves the
 * remaining names empty.
 */
#include "platform/x11/KeymapNames.h"

#include <algorithm>

namespace platform::x11 {

namespace {

// The next zero-ended field; a last field without its zero is taken whole.
std::string takeField(std::string_view& rest)
{
    const std::size_t end = rest.find('\0');
    std::string field(rest.substr(0, end));
    // npos + 1 would wrap to 0 and remove nothing, so that case takes the whole rest.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return field;
}

// Only spaces at an option's ends go: "a b , ,c" gives "a b" and "c".
std::vector<std::string> splitOptions(std::string_view list)
{
    std::vector<std::string> options;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view option = list.substr(0, comma);
        while (!option.empty() && option.front() == ' ')
            option.remove_prefix(1);
        while (!option.empty() && option.back() == ' ')
            option.remove_suffix(1);
        if (!option.empty())
            options.emplace_back(option);
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
    return options;
}

}

KeymapNames KeymapNames::parse(std::string_view property)
{
    KeymapNames names;
    // The calls must follow the property's order, since each moves the view past its field.
    names.rules = takeField(property);
    names.model = takeField(property);
    names.layout = takeField(property);
    names.variant = takeField(property);
    names.options = splitOptions(takeField(property));
    return names;
}

bool KeymapNames::hasOption(std::string_view option) const
{
    return std::find(options.begin(), options.end(), option) != options.end();
}

}
