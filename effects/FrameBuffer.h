#pragma once

#include "image/SourceImage.h"
#include "platform/system/MemoryBlock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vantrel {

// One effect's frame in the making: a zero-filled block as long as the SourceImage block and
// laid out like it, the source's info header and colour table first, then the frame's rows.
class FrameBuffer {
public:
    static std::optional<FrameBuffer> allocate(std::size_t size);

    // LockFrame: copies the source's header and colour table to the start.
    void lock(const SourceImage& source);

    std::span<const std::uint8_t> block() const { return block_.bytes(); }
    std::span<const std::uint8_t> info() const { return block().first(headerSize_); }
    std::span<const std::uint8_t> bits() const { return block().subspan(headerSize_); }
    std::uint8_t* pixelRows() { return block_.data() + headerSize_; }
    const std::uint8_t* pixelRows() const { return block_.data() + headerSize_; }

private:
    explicit FrameBuffer(platform::MemoryBlock block) : block_(std::move(block)) {}
    platform::MemoryBlock block_;
    std::size_t headerSize_ = 0;
};

}
