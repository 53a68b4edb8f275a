#pragma once

#include "platform/drawing/Color.h"
#include "platform/drawing/Geometry.h"
#include "platform/drawing/TileGrid.h"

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
// it keeps them in, and kept while the bitmap lives on undrawn. Forms are made until they take
// the budget; a bitmap that finds no room gets none (it is copied as before), so pictures
// that would not all fit never push each other out and are never made again and again.
// Each form has a rim around the picture, in the surface's base at the time it is made: a
// picture moved by up to that many pixels goes out together with what it uncovered, in one block.
// Where that block is all of the form, the X server copies it fastest (whole rows): the rim is
// as wide as the saver's margin about its sprite.
class FormCache {
public:
    // Memory for `size` pixels, rows of size.width; null when there is none to give.
    using FormMemory = std::function<std::shared_ptr<Pixel>(Size)>;
    static constexpr std::size_t DefaultBudgetBytes = std::size_t(16) << 20;
    static constexpr int RimWidth = 2;

    struct Form {
        std::shared_ptr<const Pixel> pixels; // the picture's first pixel; rows of `stride`
        std::size_t stride = 0;
        TileGrid::Rim rim{};
    };

    explicit FormCache(FormMemory memory, std::size_t budgetBytes = DefaultBudgetBytes);

    // The form of `bitmap` as it is now, a new one with a rim of `rimColour`; none when there is
    // no room or no memory for it.
    std::optional<Form> formOf(const Bitmap& bitmap, Pixel rimColour);
    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const void> content; // the bitmap's pixels as they were (Bitmap::contentToken)
        Size size;                         // the picture's, without the rim
        std::shared_ptr<Pixel> pixels;     // the picture's first pixel, inside the rim
        Pixel rimColour;
    };
    Form formFor(const Entry& entry) const;
    void forgetGone();

    FormMemory memory_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::vector<Entry> entries_;
};

}
