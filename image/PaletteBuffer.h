#pragma once

#include "platform/system/MemoryBlock.h"
#include "platform/drawing/Palette.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vantrel {

// The logical-palette record the image's palette is made from: version 0x300, the number of
// entries, then red, green, blue and flags per entry, in a block of fixed size.
class PaletteBuffer {
public:
    static constexpr std::size_t Size = 2000;
    static constexpr std::uint32_t MaxEntries = (Size - 4) / 4; // 499
    static constexpr std::uint16_t Version = 0x300;
    static constexpr std::uint8_t NoCollapse = 4; // PC_NOCOLLAPSE

    static std::optional<PaletteBuffer> allocate();

    // Fills the record from a bitmap colour table (blue, green, red, reserved per entry).
    // `count` is at most MaxEntries; the loader refuses images with more colours.
    void fill(std::span<const std::uint8_t> colourTable, std::uint32_t count);

    std::uint16_t entryCount() const;
    std::span<const std::uint8_t> record() const { return block_.bytes(); }
    // CreatePalette.
    std::optional<platform::Palette> createPalette() const { return platform::Palette::fromRecord(record()); }

private:
    explicit PaletteBuffer(platform::MemoryBlock block) : block_(std::move(block)) {}
    platform::MemoryBlock block_;
};

}
