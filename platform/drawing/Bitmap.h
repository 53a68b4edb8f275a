#pragma once

#include "platform/drawing/Color.h"
#include "platform/drawing/FormCache.h"
#include "platform/drawing/Geometry.h"
#include "platform/drawing/Picking.h"
#include "platform/drawing/TileGrid.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// A device bitmap: a 32-bit surface in the display's pixel format (0xFFRRGGBB), rows top down.
// A bitmap that is only copied from may be kept in a smaller form: compact (see compact()), its
// pixels indices into a table of its colours, or as a picking of another bitmap (see
// keepAsPicking()). Copying from it resolves that form as it goes; the first direct look at its
// pixels brings back the 32-bit form.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Pixel fill = pixelOf(0, 0, 0));
    // A bitmap over pixel memory that someone else provides (memory the display server reads
    // straight from, say): `memory` holds at least width x height pixels and is released when
    // the last holder lets go of it. Its pixels start as they are. A copy of such a bitmap is
    // an ordinary bitmap of its own.
    Bitmap(int width, int height, std::shared_ptr<Pixel> memory);
    // A bitmap that is `base` everywhere until drawn on, holding pixels only where something
    // else was drawn (see TileGrid): for a window's surface, which is mostly one colour. Tiles
    // come from `memory` when given. A direct look at all its pixels (data(), row()) brings
    // back the whole 32-bit form; pixel(), fill, copies and forEachPart do not.
    // With `forms`, a large copy from another bitmap onto it shows that bitmap's pixels as they
    // are (see TileGrid::borrow), from a 32-bit form of them made once (see FormCache).
    static Bitmap sparse(int width, int height, Pixel base, TileGrid::TileMemory memory = {},
        FormCache::FormMemory forms = {});

    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;

    // A device bitmap made from a device-independent bitmap: `info` is the bitmap-info record
    // (info header, then colour table or masks), `bits` the pixel data (rows or RLE). Supports
    // 1, 4, 8, 16, 24 and 32 bits, RLE4 and RLE8, and bit-field masks; colours come from the
    // colour table (DIB_RGB_COLORS). Rows are read only inside `bits`; missing data stays black.
    // No value when the header is not one it can draw (see DibDecoder for the forms and limits).
    static std::optional<Bitmap> fromDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);

    bool isNull() const { return width_ == 0 || height_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {width_, height_}; }
    Rect rect() const { return {0, 0, width_, height_}; }

    Pixel* row(int y) { return data() + std::size_t(y) * std::size_t(width_); }
    const Pixel* row(int y) const { return data() + std::size_t(y) * std::size_t(width_); }
    Pixel pixel(int x, int y) const { return tiles_ ? tiles_->pixel(x, y) : row(y)[x]; }
    void setPixel(int x, int y, Pixel p)
    {
        content_.reset();
        if (tiles_)
            fill({x, y, x + 1, y + 1}, p);
        else
            row(y)[x] = p;
    }
    Pixel* data()
    {
        expandIfKept();
        content_.reset(); // the caller may draw
        return data_;
    }
    const Pixel* data() const { expandIfKept(); return data_; }

    // Keeps the pixels as one byte each, an index into a table of the bitmap's colours, when it
    // has no more than 256 of them and owns its pixels: a quarter of the memory, for bitmaps that
    // are only copied from (an effect frame). Copying from it resolves the indices as it goes.
    void compact();
    bool isCompact() const { return !indices_.empty(); }

    // Keeps the pixels as `picking` of `source` alone, a few tables instead of the pixels, when
    // they are exactly that picking now (every pixel is checked first, so no pixel ever changes;
    // the fill pixel is the bitmap's own where a table says -1, the same everywhere) and the
    // bitmap owns its pixels. Whether it did. The source is shared, not copied: while bitmaps
    // pick from it, it must only be read, never drawn on.
    bool keepAsPicking(std::shared_ptr<const Bitmap> source, Picking picking);
    bool isPicking() const { return picked_ != nullptr; }
    bool isSparse() const { return tiles_ != nullptr; }
    const TileGrid* tiles() const { return tiles_.get(); }

    // The pixels of `area` (clipped to the bitmap) as runs of rows: one part for a bitmap of
    // 32-bit pixels, one per tile for a sparse one (a part without pixels is all its base).
    void forEachPart(const Rect& area, const std::function<void(const TileGrid::Part&)>& visit) const;
    // Pixels of row `y` from column `x` on into `out`, whatever form the bitmap keeps.
    void readRow(int y, int x, int count, Pixel* out) const;

    // Stands for the pixels as they are now: it lives while this bitmap, or a copy of it, keeps
    // them undrawn on, and no longer.
    std::shared_ptr<const void> contentToken() const;

    void fill(const Rect& rect, Pixel p);
    // Copies `source` rectangle of `from` to `to` in this bitmap, clipped to both bitmaps.
    void copyFrom(const Bitmap& from, const Rect& source, Point to);
    // A picture that will be copied whole onto this surface time and again: where the surface
    // shows such pictures from forms, the form is made now, so that no later copy pays for it.
    void prepareCopiesOf(const Bitmap& from);

private:
    struct Picked;
    // The fewest pixels a copy onto a surface with forms shows borrowed: a smaller one costs
    // less copied than a form costs in memory.
    static constexpr std::int64_t BorrowedLeast = 4096;
    // Whether a copy of `pixels` pixels of `from` onto this bitmap shows them from a form.
    bool showsFromForm(const Bitmap& from, std::int64_t pixels) const;

    // Only a bitmap kept compact or picked has a size but no 32-bit pixels.
    bool isKept() const { return !data_ && width_ > 0; }
    void expandIfKept() const
    {
        if (isKept()) [[unlikely]]
            expand();
    }
    void expand() const;
    // Resolves `count` pixels of a kept bitmap's row `y` from column `x` into `out`.
    void resolveRow(int y, int x, int count, Pixel* out) const;

    int width_ = 0;
    int height_ = 0;
    // Mutable: a look at the pixels of a compact or picked bitmap brings back its 32-bit form.
    mutable std::vector<Pixel> pixels_;   // the bitmap's own pixels, or
    std::shared_ptr<Pixel> provided_;     // the memory it was given, or
    mutable std::vector<std::uint8_t> indices_; // its compact form: one index into colours_ a pixel
    mutable std::vector<Pixel> colours_;
    mutable std::shared_ptr<const Picked> picked_; // or its picked form
    mutable std::unique_ptr<TileGrid> tiles_;       // or its sparse form
    mutable std::unique_ptr<FormCache> forms_;      // for what a sparse one shows as it is
    mutable Pixel* data_ = nullptr;
    mutable std::shared_ptr<const void> content_;   // see contentToken(); none once drawn on
};

}
