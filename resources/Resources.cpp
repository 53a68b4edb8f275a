/*
 * Finds embedded files by a linear scan; names must match exactly, including letter case.
 */
#include "resources/Resources.h"

namespace resources {

std::span<const std::uint8_t> find(std::string_view name)
{
    for (std::size_t i = 0; i < embeddedFileCount; ++i) {
        if (name == embeddedFiles[i].name)
            return {embeddedFiles[i].data, embeddedFiles[i].size};
    }
    return {};
}

}
