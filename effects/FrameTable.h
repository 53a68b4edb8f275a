#pragma once

#include "platform/drawing/Bitmap.h"
#include "core/Vocabulary.h"

#include <array>
#include <memory>
#include <vector>

namespace vantrel {

// The window's effect frames: rows Twirl, Flip and Invert of 16 device bitmaps each, and the
// PlayRow, a copy of the row being played. One bitmap may stand in many cells (the ImageBitmap
// in every row, frames 2 to 8 twice); the table owns each distinct bitmap once.
class FrameTable {
public:
    using Handle = platform::Bitmap*; // none: nullptr
    static constexpr int PlayRow = 4;
    static constexpr int FramesPerRow = 16;
    static constexpr int ComputedFrames = 9; // frames 10 to 16 repeat 8 down to 2
    using Row = std::array<Handle, FramesPerRow>;

    static int rowOf(EffectKind effect) { return int(effect); }

    // `row` 1 to 4, `frame` 1 to 16.
    Handle frame(int row, int frame) const { return rows_[std::size_t(row - 1)][std::size_t(frame - 1)]; }
    void setFrame(int row, int frame, Handle handle) { rows_[std::size_t(row - 1)][std::size_t(frame - 1)] = handle; }
    const Row& row(int row) const { return rows_[std::size_t(row - 1)]; }
    const Row& playRow() const { return row(PlayRow); }
    void copyRow(int from, int to) { rows_[std::size_t(to - 1)] = rows_[std::size_t(from - 1)]; }
    // Completes a play cycle: frames 10 to 16 := frames 8, 7, ..., 2.
    void mirrorFrames(int row);

    // Takes a device bitmap into the table's keeping and gives its handle.
    Handle adopt(platform::Bitmap bitmap);
    // Deletes an owned bitmap; every cell that held it holds `replacement` instead.
    void replace(Handle old, Handle replacement);
    // An owned bitmap, shared: it lives on while held, even once the table has deleted it (a
    // frame kept as a picking of the ImageBitmap holds it so). None for a handle not owned.
    std::shared_ptr<const platform::Bitmap> shared(Handle handle) const;
    std::size_t ownedCount() const { return owned_.size(); }

private:
    std::array<Row, 4> rows_{};
    std::vector<std::shared_ptr<platform::Bitmap>> owned_;
};

}
