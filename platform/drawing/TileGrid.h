#pragma once

#include "platform/drawing/Color.h"
#include "platform/drawing/Geometry.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// The pixels of a large surface that is one colour (its base) except where something else was
// drawn: kept in tiles made on the first write that is not the base, and given back once the
// base has been painted over all that was drawn in them. Memory then follows what is drawn,
// not the surface's size. Each tile remembers the box of what may differ from the base in it
// (its ink); a fill of the base that cuts a side off that box shrinks it.
//
// One area at a time may show borrowed pixels instead: another bitmap's, as they are, with no
// copy (a picture moved about the surface costs nothing per move). Whatever is drawn later over
// part of it leaves it the rest where that is still one rectangle; else the part that stays in
// view is copied into tiles first.
class TileGrid {
public:
    static constexpr int TileWidth = 256;
    static constexpr int TileHeight = 128;
    static constexpr std::size_t TilePixels = std::size_t(TileWidth) * TileHeight;
    // Memory for one tile of TilePixels, released when the last holder lets go; null when
    // there is none to give.
    using TileMemory = std::function<std::shared_ptr<Pixel>()>;

    // A tile's worth of pixels, or the base where it has none: rows of `stride` pixels from
    // `pixels`, for `area` in surface coordinates.
    struct Part {
        Rect area;
        const Pixel* pixels = nullptr; // null: all of the area is the base
        std::size_t stride = TileWidth;
        // For borrowed pixels shown whole with a rim of the base (see Rim): how far beyond
        // `area` their rows hold the base, on every side where the borrowed area ends there.
        int rim = 0;
    };
    // What borrowed pixels may have around them in their memory: `width` pixels of `colour` on
    // every side. Where the colour is the base, a picture and the base about it can go out as
    // one block.
    struct Rim {
        int width;
        Pixel colour;
    };

    TileGrid(Size size, Pixel base, TileMemory memory = {});

    Size size() const { return size_; }
    Pixel base() const { return base_; }
    Pixel pixel(int x, int y) const;
    // `area` inside the surface in every call below.
    void fill(const Rect& area, Pixel p);
    // Pixels of row `y` from column `x` on into `out`.
    void read(int y, int x, int count, Pixel* out) const;
    // Calls `write(part, first, stride)` for each tile's share of `area`, after making its
    // tile: the caller writes the part's rows there. False when a tile could not be made.
    bool write(const Rect& area, const std::function<void(const Rect&, Pixel*, std::size_t)>& write);
    // The parts that cover `area`: the borrowed pixels' share of it first, then the rest row of
    // tiles by row of tiles.
    void forEachPart(const Rect& area, const std::function<void(const Part&)>& visit) const;
    // The borrowed pixels' share of `area`; none where they show nowhere in it.
    std::optional<Part> borrowedPart(const Rect& area) const;
    std::size_t tileCount() const { return made_; }

    // Shows rows of `stride` pixels from `first` in `area`, held by `keep`, which must leave
    // them as they are for as long as it is held; `rim` is what lies around them there. What
    // was borrowed before and stays in view is copied into tiles.
    void borrow(const Rect& area, const Pixel* first, std::size_t stride, std::shared_ptr<const void> keep, Rim rim = {});
    // Where borrowed pixels show; empty when none do.
    Rect borrowedArea() const { return borrowed_ ? borrowed_->area : Rect{}; }

private:
    struct Tile {
        std::shared_ptr<Pixel> pixels;
        Rect ink; // in surface coordinates; empty for a tile that is not made
    };
    Rect cellRect(int column, int row) const;
    Tile& tileAt(int column, int row) { return tiles_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)]; }
    const Tile& tileAt(int column, int row) const
    {
        return tiles_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)];
    }
    struct Borrowed {
        Rect area;
        const Pixel* first;
        std::size_t stride;
        std::shared_ptr<const void> keep;
        int rim; // of the base; none once a side is cut off (the memory beyond shows the picture)
        const Pixel* at(int x, int y) const
        {
            return first + std::size_t(y - area.top) * stride + std::size_t(x - area.left);
        }
    };
    bool make(Tile& tile);
    // Before `area` is drawn over: the borrowed pixels outside it stay borrowed where they are
    // one rectangle, else go into tiles.
    void uncover(const Rect& area);
    // Copies the borrowed pixels of `part` into tiles.
    void keepInTiles(const Rect& part);
    bool writeTiles(const Rect& area, const std::function<void(const Rect&, Pixel*, std::size_t)>& write);
    void forEachTilePart(const Rect& area, const std::function<void(const Part&)>& visit) const;
    // Visits the cells `area` touches as (column, row, the area's share of the cell).
    template <typename F> void cells(const Rect& area, F f) const;

    Size size_;
    Pixel base_;
    TileMemory memory_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Tile> tiles_;
    std::size_t made_ = 0; // tiles with pixels
    std::optional<Borrowed> borrowed_;
};

}
