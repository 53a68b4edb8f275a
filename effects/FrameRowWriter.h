#pragma once

#include "effects/FrameBackground.h"
#include "effects/FrameBuffer.h"
#include "effects/FrameMap.h"
#include "image/SourceImage.h"
#include "core/Vocabulary.h"

namespace vantrel {

// Writes the pixels of effect frames from the SourceImage into FrameBuffers, for images of
// 4, 8 and 24 bits: a whole destination row at a time from a FrameMap, or one pixel by the rule.
class FrameRowWriter {
public:
    FrameRowWriter(const SourceImage& source, const FrameBackground& background);

    // Destination row y (0-based) of `effect`'s frame.
    void writeRow(EffectKind effect, const FrameMap& map, int y, FrameBuffer& buffer) const;

    // WritePixel: destination pixel (dx, dy) := source pixel (sx, sy), or the background when
    // `outside`; positions 1-based, rows in storage order. In a 4-bit image the odd column is
    // the high nibble, and the other nibble of the byte is left as it is.
    void WritePixel(FrameBuffer& buffer, int sx, int sy, int dx, int dy, bool outside) const;

private:
    void gatherRow(const std::uint8_t* sourceRow, const std::int32_t* columns, std::uint8_t* out) const;
    void copyRow(const std::uint8_t* sourceRow, std::uint8_t* out) const;
    void fillRow(std::uint8_t* out) const;

    const SourceImage& source_;
    FrameBackground background_;
    int width_;
    int bitCount_;
    std::size_t stride_;
};

}
