/*
 * Turns a bitmap colour table into a logical-palette record inside one block that is allocated
 * once and can be refilled.
 */
#include "image/PaletteBuffer.h"

#include "platform/system/LittleEndian.h"

#include <algorithm>

namespace vantrel {

std::optional<PaletteBuffer> PaletteBuffer::allocate()
{
    auto block = platform::MemoryBlock::allocate(Size);
    if (!block)
        return std::nullopt;
    return PaletteBuffer(std::move(*block));
}

void PaletteBuffer::fill(std::span<const std::uint8_t> colourTable, std::uint32_t count)
{
    // A table cut short counts only whole entries: 10 bytes give 2. At 499 entries the last byte
    // written is 1999, the end of the block.
    count = std::min({count, MaxEntries, std::uint32_t(colourTable.size() / 4)});
    auto out = block_.bytes();
    platform::writeU16(out, 0, Version);
    platform::writeU16(out, 2, std::uint16_t(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto entry = colourTable.subspan(4 * i, 4);
        // The colour table stores blue first and the record red first, so the outer two bytes
        // swap.
        out[4 + 4 * i] = entry[2];
        out[5 + 4 * i] = entry[1];
        out[6 + 4 * i] = entry[0];
        out[7 + 4 * i] = NoCollapse;
    }
}

std::uint16_t PaletteBuffer::entryCount() const { return platform::readU16(record(), 2); }

}
