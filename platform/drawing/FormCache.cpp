#include "platform/drawing/FormCache.h"

#include "platform/drawing/Bitmap.h"

#include <algorithm>

namespace platform {

namespace {

std::size_t bytesOf(Size size) { return std::size_t(size.width) * std::size_t(size.height) * sizeof(Pixel); }

}

FormCache::FormCache(FormMemory memory, std::size_t budgetBytes) : memory_(std::move(memory)), budget_(budgetBytes) {}

std::optional<FormCache::Form> FormCache::formOf(const Bitmap& bitmap)
{
    if (bitmap.isNull() || bytesOf(bitmap.size()) > budget_)
        return std::nullopt;
    const std::shared_ptr<const void> content = bitmap.contentToken();
    for (Entry& entry : entries_) {
        const bool same = !entry.content.owner_before(content) && !content.owner_before(entry.content);
        if (same && entry.size == bitmap.size()) {
            entry.lastUse = ++uses_;
            return Form{entry.pixels, std::size_t(entry.size.width)};
        }
    }
    forgetGone();
    std::shared_ptr<Pixel> pixels = memory_ ? memory_(bitmap.size()) : nullptr;
    if (!pixels)
        return std::nullopt;
    const std::size_t width = std::size_t(bitmap.width());
    for (int y = 0; y < bitmap.height(); ++y)
        bitmap.readRow(y, 0, bitmap.width(), pixels.get() + std::size_t(y) * width);
    entries_.push_back({content, bitmap.size(), pixels, ++uses_});
    bytes_ += bytesOf(bitmap.size());
    trim();
    return Form{std::move(pixels), width};
}

void FormCache::forgetGone()
{
    // A bitmap drawn on or gone takes its form with it.
    std::erase_if(entries_, [this](const Entry& entry) {
        if (!entry.content.expired())
            return false;
        bytes_ -= bytesOf(entry.size);
        return true;
    });
}

void FormCache::trim()
{
    while (bytes_ > budget_ && entries_.size() > 1) {
        const auto oldest = std::min_element(
            entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        bytes_ -= bytesOf(oldest->size);
        entries_.erase(oldest);
    }
}

}
