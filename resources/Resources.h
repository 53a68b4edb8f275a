#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The program's own data files (dialog templates, bitmaps, icons), compiled into the
// executable so that a saver file stands alone.
namespace resources {

struct EmbeddedFile {
    const char* name;
    const std::uint8_t* data;
    std::size_t size;
};

extern const EmbeddedFile embeddedFiles[];
extern const std::size_t embeddedFileCount;

// The bytes of the named file ("ConfigDialog.dlg", "LogoBitmap.bmp"); empty when unknown.
std::span<const std::uint8_t> find(std::string_view name);

inline std::string_view text(std::string_view name)
{
    auto bytes = find(name);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}
