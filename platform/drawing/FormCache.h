#pragma once

#include "platform/drawing/Color.h"
#include "platform/drawing/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class Bitmap;

// The 32-bit forms of bitmaps that a surface shows as they are (see TileGrid::borrow), in
// memory its presenter reads straight from: each bitmap's pixels resolved once, whatever form
// it keeps them in, and kept while the bitmap lives on undrawn. Once the forms take more than
// the budget, the one shown longest ago goes (a surface still showing it keeps it alive).
class FormCache {
public:
    // Memory for `size` pixels, rows of size.width; null when there is none to give.
    using FormMemory = std::function<std::shared_ptr<Pixel>(Size)>;
    static constexpr std::size_t DefaultBudgetBytes = std::size_t(24) << 20;

    struct Form {
        std::shared_ptr<const Pixel> pixels; // rows of `stride`
        std::size_t stride = 0;
    };

    explicit FormCache(FormMemory memory, std::size_t budgetBytes = DefaultBudgetBytes);

    // The form of `bitmap` as it is now; none when no memory could be had for it.
    std::optional<Form> formOf(const Bitmap& bitmap);
    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const void> content; // the bitmap's pixels as they were (Bitmap::contentToken)
        Size size;
        std::shared_ptr<Pixel> pixels;
        std::uint64_t lastUse;
    };
    void trim();
    void forgetGone();

    FormMemory memory_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::uint64_t uses_ = 0;
    std::vector<Entry> entries_;
};

}
