/*
 * Keeps cells and ownership apart: cells hold plain handles while owned_ keeps the bitmaps alive,
 * so mirrorFrames copies handles and no pixels.
 */
#include "effects/FrameTable.h"

#include <algorithm>

namespace vantrel {

void FrameTable::mirrorFrames(int row)
{
    for (int frame = 10; frame <= FramesPerRow; ++frame)
        setFrame(row, frame, this->frame(row, 18 - frame));
}

FrameTable::Handle FrameTable::adopt(platform::Bitmap bitmap)
{
    owned_.push_back(std::make_shared<platform::Bitmap>(std::move(bitmap)));
    return owned_.back().get();
}

void FrameTable::replace(Handle old, Handle replacement)
{
    // A null `old` would match the empty cells, and replacing a bitmap by itself would delete it
    // while cells still hold it.
    if (!old || old == replacement)
        return;
    for (auto& row : rows_)
        std::replace(row.begin(), row.end(), old, replacement);
    std::erase_if(owned_, [old](const auto& owned) { return owned.get() == old; });
}

std::shared_ptr<const platform::Bitmap> FrameTable::shared(Handle handle) const
{
    const auto found = std::find_if(owned_.begin(), owned_.end(), [handle](const auto& owned) { return owned.get() == handle; });
    return found == owned_.end() ? nullptr : *found;
}

}
