/*
 * Allocates a frame's block and copies the source's header into it; until lock runs, headerSize_
 * is 0 and info() is empty.
 */
#include "effects/FrameBuffer.h"

#include <algorithm>
#include <cstring>

namespace vantrel {

std::optional<FrameBuffer> FrameBuffer::allocate(std::size_t size)
{
    auto block = platform::MemoryBlock::allocate(size);
    if (!block)
        return std::nullopt;
    return FrameBuffer(std::move(*block));
}

void FrameBuffer::lock(const SourceImage& source)
{
    // Clamped so the copy cannot overrun a shorter block.
    headerSize_ = std::min<std::size_t>(source.headerSize(), block_.size());
    std::memcpy(block_.data(), source.block().data(), headerSize_);
}

}
