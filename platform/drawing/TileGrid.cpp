/*
 * Holds a surface as three layers: a base colour, tiles that get memory only once something else
 * is drawn on them, and at most one borrowed rectangle of someone else's pixels on top. Reading
 * takes the borrowed pixels where they lie, then the tile, then the base. Drawing over part of the
 * surface first calls uncover, since the borrowed pixels would otherwise hide the result. Each
 * tile's ink bounds the pixels that may differ from the base, and made_ counts the tiles with
 * memory; together they let fill give tiles back.
 */
#include "platform/drawing/TileGrid.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// What is left of `box` once `cover` is painted over it, as a box: smaller only where the cover
// takes a whole side of it off (then exactly what is left).
Rect without(const Rect& box, const Rect& cover)
{
    const Rect over = box.intersected(cover);
    if (over.isEmpty())
        return box;
    if (over == box)
        return {};
    Rect left = box;
    // Box {0, 0, 10, 10} under cover {6, 0, 12, 10} becomes {0, 0, 6, 10}. A cover that takes only
    // a corner or a middle strip leaves the box as it was, which is still a valid bound.
    if (over.top == box.top && over.bottom == box.bottom) {
        if (over.left == box.left)
            left.left = over.right;
        else if (over.right == box.right)
            left.right = over.left;
    } else if (over.left == box.left && over.right == box.right) {
        if (over.top == box.top)
            left.top = over.bottom;
        else if (over.bottom == box.bottom)
            left.bottom = over.top;
    }
    return left;
}

}

// Tile counts round up, so a partly used last column or row gets its tiles; a negative side counts
// as 0.
TileGrid::TileGrid(Size size, Pixel base, TileMemory memory)
    : size_(size), base_(base), memory_(std::move(memory)),
      columns_((std::max(size.width, 0) + TileWidth - 1) / TileWidth),
      rows_((std::max(size.height, 0) + TileHeight - 1) / TileHeight),
      tiles_(std::size_t(columns_) * std::size_t(rows_))
{
}

Rect TileGrid::cellRect(int column, int row) const
{
    return Rect{column * TileWidth, row * TileHeight, (column + 1) * TileWidth, (row + 1) * TileHeight}
        .intersected({0, 0, size_.width, size_.height});
}

// Calls f for each tile the area touches, with the part of the area inside that tile. The area
// must lie within the surface: the tile range is not clipped to the grid. Right and bottom are
// exclusive, hence the - 1 in finding the last tile.
template <typename F> void TileGrid::cells(const Rect& area, F f) const
{
    if (area.isEmpty())
        return;
    for (int row = area.top / TileHeight; row <= (area.bottom - 1) / TileHeight; ++row)
        for (int column = area.left / TileWidth; column <= (area.right - 1) / TileWidth; ++column)
            f(column, row, area.intersected(cellRect(column, row)));
}

// Gives the tile memory if it has none. New memory is filled with the base, so the tile looks the
// same as before and its ink can stay empty. Returns false, with the tile unchanged, when no
// memory is to be had.
bool TileGrid::make(Tile& tile)
{
    if (tile.pixels)
        return true;
    tile.pixels = memory_ ? memory_() : std::shared_ptr<Pixel>(new Pixel[TilePixels], std::default_delete<Pixel[]>());
    if (!tile.pixels)
        return false;
    ++made_;
    std::fill(tile.pixels.get(), tile.pixels.get() + TilePixels, base_);
    return true;
}

Pixel TileGrid::pixel(int x, int y) const
{
    if (borrowed_ && borrowed_->area.contains({x, y}))
        return *borrowed_->at(x, y);
    const Tile& tile = tileAt(x / TileWidth, y / TileHeight);
    if (!tile.pixels)
        return base_;
    return tile.pixels.get()[std::size_t(y % TileHeight) * TileWidth + std::size_t(x % TileWidth)];
}

void TileGrid::fill(const Rect& area, Pixel p)
{
    if (area == Rect{0, 0, size_.width, size_.height}) {
        // All of it one colour: that is the new base, and no tile is needed.
        base_ = p;
        for (Tile& tile : tiles_)
            tile = {};
        made_ = 0;
        borrowed_.reset();
        return;
    }
    // Comes before the test below, because uncovering may move borrowed pixels into new tiles and
    // so raise made_.
    uncover(area);
    if (p == base_ && made_ == 0)
        return; // the base shows there already, and no tile has ink to lose
    cells(area, [&](int column, int row, const Rect& part) {
        Tile& tile = tileAt(column, row);
        const Rect cell = cellRect(column, row);
        if (p == base_) {
            if (!tile.pixels)
                return;
            // Painting the base removes ink. Once none is left the tile shows nothing but base, so
            // its memory is released instead of being filled.
            tile.ink = without(tile.ink, part);
            if (tile.ink.isEmpty()) {
                tile = {};
                --made_;
                return;
            }
        } else {
            if (!make(tile))
                return;
            tile.ink = tile.ink.united(part);
        }
        Pixel* first = tile.pixels.get() + std::size_t(part.top - cell.top) * TileWidth + std::size_t(part.left - cell.left);
        for (int y = 0; y < part.height(); ++y)
            std::fill(first + std::size_t(y) * TileWidth, first + std::size_t(y) * TileWidth + part.width(), p);
    });
}

// Reads one row in two passes: tiles and base first, then the borrowed pixels copied over whatever
// they cover.
void TileGrid::read(int y, int x, int count, Pixel* out) const
{
    cells({x, y, x + count, y + 1}, [&](int column, int row, const Rect& part) {
        const Tile& tile = tileAt(column, row);
        Pixel* to = out + (part.left - x);
        if (!tile.pixels) {
            std::fill(to, to + part.width(), base_);
            return;
        }
        const Rect cell = cellRect(column, row);
        std::memcpy(to,
            tile.pixels.get() + std::size_t(y - cell.top) * TileWidth + std::size_t(part.left - cell.left),
            std::size_t(part.width()) * sizeof(Pixel));
    });
    if (!borrowed_)
        return;
    const Rect over = Rect{x, y, x + count, y + 1}.intersected(borrowed_->area);
    if (!over.isEmpty())
        std::memcpy(out + (over.left - x), borrowed_->at(over.left, y), std::size_t(over.width()) * sizeof(Pixel));
}

bool TileGrid::write(const Rect& area, const std::function<void(const Rect&, Pixel*, std::size_t)>& write)
{
    uncover(area);
    return writeTiles(area, write);
}

// Hands the callback each tile's part with its address and stride. A tile without memory is
// skipped and makes the result false, but the other tiles are still written. It leaves borrowed_
// alone, which keepInTiles depends on: going through write would uncover the very pixels being
// copied.
bool TileGrid::writeTiles(const Rect& area, const std::function<void(const Rect&, Pixel*, std::size_t)>& write)
{
    bool made = true;
    cells(area, [&](int column, int row, const Rect& part) {
        Tile& tile = tileAt(column, row);
        if (!make(tile)) {
            made = false;
            return;
        }
        tile.ink = tile.ink.united(part);
        const Rect cell = cellRect(column, row);
        write(part, tile.pixels.get() + std::size_t(part.top - cell.top) * TileWidth + std::size_t(part.left - cell.left),
            std::size_t(TileWidth));
    });
    return made;
}

// The borrowed piece is visited whole, not split at tile edges, and the tiles supply only what
// lies outside it, so no pixel is visited twice.
void TileGrid::forEachPart(const Rect& area, const std::function<void(const Part&)>& visit) const
{
    if (const std::optional<Part> borrowed = borrowedPart(area)) {
        visit(*borrowed);
        area.forEachPartOutside(borrowed->area, [&](const Rect& rest) { forEachTilePart(rest, visit); });
        return;
    }
    forEachTilePart(area, visit);
}

std::optional<TileGrid::Part> TileGrid::borrowedPart(const Rect& area) const
{
    const Rect over = borrowed_ ? area.intersected(borrowed_->area) : Rect{};
    if (over.isEmpty())
        return std::nullopt;
    return Part{over, borrowed_->at(over.left, over.top), borrowed_->stride, borrowed_->rim};
}

void TileGrid::forEachTilePart(const Rect& area, const std::function<void(const Part&)>& visit) const
{
    cells(area, [&](int column, int row, const Rect& part) {
        const Tile& tile = tileAt(column, row);
        if (!tile.pixels) {
            // Null pixels tell the visitor that the part is all base colour.
            visit({part, nullptr, TileWidth});
            return;
        }
        const Rect cell = cellRect(column, row);
        visit({part,
            tile.pixels.get() + std::size_t(part.top - cell.top) * TileWidth + std::size_t(part.left - cell.left),
            std::size_t(TileWidth)});
    });
}

void TileGrid::borrow(const Rect& area, const Pixel* first, std::size_t stride, std::shared_ptr<const void> keep, Rim rim)
{
    if (borrowed_) {
        // One area borrows at a time: what of the last one stays in view goes into tiles.
        const Rect last = borrowed_->area;
        // Must run before the reset, as keepInTiles copies from borrowed_.
        last.forEachPartOutside(area, [&](const Rect& part) { keepInTiles(part); });
        borrowed_.reset();
    }
    // The rim stands in for the surface around the picture, so it counts only when its colour is
    // the current base.
    if (!area.isEmpty())
        borrowed_ = Borrowed{area, first, stride, std::move(keep), rim.colour == base_ ? rim.width : 0};
}

// Takes the area out of the borrowed rectangle before something is drawn there. Borrowed {0, 0,
// 10, 10} under area {0, 0, 10, 3} shrinks to {0, 3, 10, 10} without copying a pixel.
void TileGrid::uncover(const Rect& area)
{
    if (!borrowed_)
        return;
    Borrowed& b = *borrowed_;
    const Rect over = b.area.intersected(area);
    if (over.isEmpty())
        return;
    const Rect rest = without(b.area, over);
    if (rest.isEmpty()) {
        borrowed_.reset();
    } else if (rest != b.area) {
        // A side cut off: the rest is still one rectangle of the same rows.
        b.first = b.at(rest.left, rest.top);
        // Set after first, whose new place is worked out from the old area.
        b.area = rest;
        // Beyond the cut side now lie pixels of the picture, not of the rim.
        b.rim = 0;
    } else {
        // What remains is no single rectangle here, so it is copied into tiles and the borrowing
        // ends.
        b.area.forEachPartOutside(area, [&](const Rect& part) { keepInTiles(part); });
        borrowed_.reset();
    }
}

// Copies part of the borrowed pixels into tiles, so that they stay in view once the borrowing
// ends. Needs borrowed_ to be set and the part to lie inside its area.
void TileGrid::keepInTiles(const Rect& part)
{
    const Borrowed& b = *borrowed_;
    writeTiles(part, [&](const Rect& piece, Pixel* to, std::size_t stride) {
        for (int y = piece.top; y < piece.bottom; ++y)
            std::memcpy(to + std::size_t(y - piece.top) * stride, b.at(piece.left, y), std::size_t(piece.width()) * sizeof(Pixel));
    });
}

}
