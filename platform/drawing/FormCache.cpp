/*
 * Keeps rimmed copies of bitmaps, found again by the identity of the bitmap's content rather than
 * by comparing pixels. formOf looks for a match first, then drops entries whose content has
 * expired, and only then tests the budget and makes a new form. bytes_ counts the memory of the
 * listed entries and stays within budget_.
 */
#include "platform/drawing/FormCache.h"

#include "platform/drawing/Bitmap.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int Rim = FormCache::RimWidth;

Size withRim(Size size) { return {size.width + 2 * Rim, size.height + 2 * Rim}; }

std::size_t bytesOf(Size size)
{
    const Size whole = withRim(size);
    return std::size_t(whole.width) * std::size_t(whole.height) * sizeof(Pixel);
}

}

FormCache::FormCache(FormMemory memory, std::size_t budgetBytes) : memory_(std::move(memory)), budget_(budgetBytes) {}

FormCache::Form FormCache::formFor(const Entry& entry) const
{
    return Form{entry.pixels, std::size_t(withRim(entry.size).width), TileGrid::Rim{Rim, entry.rimColour}};
}

std::optional<FormCache::Form> FormCache::formOf(const Bitmap& bitmap, Pixel rimColour)
{
    if (bitmap.isNull())
        return std::nullopt;
    const std::shared_ptr<const void> content = bitmap.contentToken();
    for (const Entry& entry : entries_) {
        // Two pointers that do not order before each other share one owner. An expired entry
        // cannot match a new token, since its weak pointer keeps the old control block in place.
        const bool same = !entry.content.owner_before(content) && !content.owner_before(entry.content);
        // A hit keeps the rim colour it was made with, whatever rimColour says now.
        if (same && entry.size == bitmap.size())
            return formFor(entry);
    }
    forgetGone();
    const std::size_t bytes = bytesOf(bitmap.size());
    // Written as a subtraction so that no sum can overflow; it cannot wrap, as bytes_ never
    // exceeds budget_.
    if (bytes > budget_ - bytes_)
        return std::nullopt;
    const Size whole = withRim(bitmap.size());
    std::shared_ptr<Pixel> memory = memory_ ? memory_(whole) : nullptr;
    if (!memory)
        return std::nullopt;
    // For a picture 32 wide the stride is 36, and its first pixel lies at 2 * 36 + 2 = 74.
    const std::size_t stride = std::size_t(whole.width);
    std::fill(memory.get(), memory.get() + stride * std::size_t(whole.height), rimColour);
    // The entry holds the memory by the picture's first pixel.
    std::shared_ptr<Pixel> picture(memory, memory.get() + std::size_t(Rim) * stride + std::size_t(Rim));
    for (int y = 0; y < bitmap.height(); ++y)
        bitmap.readRow(y, 0, bitmap.width(), picture.get() + std::size_t(y) * stride);
    entries_.push_back({content, bitmap.size(), std::move(picture), rimColour});
    bytes_ += bytes;
    return formFor(entries_.back());
}

void FormCache::forgetGone()
{
    // A bitmap drawn on or gone takes its form with it (a surface still showing it keeps it).
    std::erase_if(entries_, [this](const Entry& entry) {
        if (!entry.content.expired())
            return false;
        // Must be the same figure formOf added, or the budget drifts.
        bytes_ -= bytesOf(entry.size);
        return true;
    });
}

}
