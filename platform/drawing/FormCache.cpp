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
    if (bitmap.isNull())
        return std::nullopt;
    const std::shared_ptr<const void> content = bitmap.contentToken();
    for (const Entry& entry : entries_) {
        const bool same = !entry.content.owner_before(content) && !content.owner_before(entry.content);
        if (same && entry.size == bitmap.size())
            return Form{entry.pixels, std::size_t(entry.size.width)};
    }
    forgetGone();
    const std::size_t bytes = bytesOf(bitmap.size());
    if (bytes > budget_ - bytes_)
        return std::nullopt;
    std::shared_ptr<Pixel> pixels = memory_ ? memory_(bitmap.size()) : nullptr;
    if (!pixels)
        return std::nullopt;
    const std::size_t width = std::size_t(bitmap.width());
    for (int y = 0; y < bitmap.height(); ++y)
        bitmap.readRow(y, 0, bitmap.width(), pixels.get() + std::size_t(y) * width);
    entries_.push_back({content, bitmap.size(), pixels});
    bytes_ += bytes;
    return Form{std::move(pixels), width};
}

void FormCache::forgetGone()
{
    // A bitmap drawn on or gone takes its form with it (a surface still showing it keeps it).
    std::erase_if(entries_, [this](const Entry& entry) {
        if (!entry.content.expired())
            return false;
        bytes_ -= bytesOf(entry.size);
        return true;
    });
}

}
