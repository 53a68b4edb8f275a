// Feeds arbitrary bytes to the saver file layout reader as a saver's own file, and checks what
// must hold for any file: a layout found lies inside the file, whatever its headers say.

#include "saverfile/SaverFileLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vantrel::SaverFileLayout;
    const auto layout = SaverFileLayout::fromBytes(std::span(data, size));
    if (!layout) {
        if (layout.error().message.empty() || layout.error().code == 0)
            std::abort();
        return 0;
    }
    if (std::uint64_t(layout->descriptionFieldOffset) + SaverFileLayout::DescriptionFieldSize > size
        || std::uint64_t(layout->configBlockOffset) + SaverFileLayout::ConfigBlockSize > size
        || layout->configBlockOffset % 4 != 0 || layout->executablePartSize > size)
        std::abort();
    return 0;
}
