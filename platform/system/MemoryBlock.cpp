#include "platform/system/MemoryBlock.h"

#include <cstdlib>

namespace platform {

void MemoryBlock::Free::operator()(std::uint8_t* p) const { std::free(p); }

std::optional<MemoryBlock> MemoryBlock::allocate(std::size_t size)
{
    // calloc gives the zero fill; a block of 0 bytes still gets a distinct address.
    auto* data = static_cast<std::uint8_t*>(std::calloc(size ? size : 1, 1));
    if (!data)
        return std::nullopt;
    return MemoryBlock(data, size);
}

}
