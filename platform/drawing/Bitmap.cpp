/*
 * Keeps a picture in one of several forms: flat pixels, its own or provided, tiles, bytes that
 * index a colour table, or a picking of rows and columns from another bitmap. data_ points at flat
 * pixels and is null for the other forms, which is how readRow chooses its way of reading. compact
 * and keepAsPicking give the flat pixels up, and expand builds them again. copyFrom clips first,
 * then borrows a form, writes tiles or moves rows, depending on the forms of both bitmaps. Drawing
 * through fill or copyFrom also drops the content token.
 */
#include "platform/drawing/Bitmap.h"

#include "platform/drawing/DibDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace platform {

// What a picking bitmap holds in place of pixels. Copies of the bitmap share it, and it keeps the
// source alive, because rows are read from there on demand.
struct Bitmap::Picked {
    std::shared_ptr<const Bitmap> source;
    Picking picking;
    Pixel fill = 0;
    std::vector<std::uint8_t> identity; // per column table: reads the columns as they stand
};

namespace {

// Cuts a span of `length` that starts at `source` in one surface and at `target` in the other
// to what lies inside both (0 up to the limits); `length` ends at 0 or below when nothing does.
void clipSpan(std::int64_t& source, std::int64_t& target, std::int64_t& length, std::int64_t sourceLimit,
    std::int64_t targetLimit)
{
    // The lead is what must be skipped for both starts to reach 0. With source -3, target 5,
    // length 10 and limits 20 and 12, the lead is 3: source becomes 0, target 8, and the length is
    // the least of 7, 20 and 4, so 4.
    const std::int64_t lead = std::max({std::int64_t(0), -source, -target});
    source += lead;
    target += lead;
    length = std::min({length - lead, sourceLimit - source, targetLimit - target});
}

}

Bitmap::Bitmap(int width, int height, Pixel fill)
{
    if (width <= 0 || height <= 0)
        return;
    width_ = width;
    height_ = height;
    // Both sides are widened before they are multiplied, so a large area does not overflow an int.
    pixels_.assign(std::size_t(width) * std::size_t(height), fill);
    data_ = pixels_.data();
}

Bitmap::Bitmap(int width, int height, std::shared_ptr<Pixel> memory)
{
    // The memory must hold width times height pixels with no gap between rows, as a row is found
    // at y times the width.
    if (width <= 0 || height <= 0 || !memory)
        return;
    width_ = width;
    height_ = height;
    provided_ = std::move(memory);
    data_ = provided_.get();
}

Bitmap Bitmap::sparse(int width, int height, Pixel base, TileGrid::TileMemory memory, FormCache::FormMemory forms)
{
    Bitmap bitmap;
    if (width <= 0 || height <= 0)
        return bitmap;
    bitmap.width_ = width;
    bitmap.height_ = height;
    bitmap.tiles_ = std::make_unique<TileGrid>(Size{width, height}, base, std::move(memory));
    // Without form memory there is no cache, showsFromForm says no, and copies are written into
    // the tiles.
    if (forms)
        bitmap.forms_ = std::make_unique<FormCache>(std::move(forms));
    return bitmap;
}

Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_), height_(other.height_), indices_(other.indices_), colours_(other.colours_),
      picked_(other.picked_), content_(other.content_)
{
    // Flat pixels are copied into the new bitmap's own memory even where the other's were
    // provided. A compact or picking bitmap has no data_ here and keeps its form.
    if (other.data_)
        pixels_.assign(other.data_, other.data_ + std::size_t(width_) * std::size_t(height_));
    else if (other.tiles_) {
        // A copy of a sparse bitmap is an ordinary one: its tiles may be memory someone else lends.
        pixels_.resize(std::size_t(width_) * std::size_t(height_));
        for (int y = 0; y < height_; ++y)
            other.tiles_->read(y, 0, width_, pixels_.data() + std::size_t(y) * std::size_t(width_));
    }
    data_ = pixels_.empty() ? nullptr : pixels_.data();
}

Bitmap& Bitmap::operator=(const Bitmap& other)
{
    // The copy is complete before anything here changes, so a failed allocation leaves this bitmap
    // as it was.
    if (this != &other)
        *this = Bitmap(other);
    return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)), provided_(std::move(other.provided_)), indices_(std::move(other.indices_)),
      colours_(std::move(other.colours_)), picked_(std::move(other.picked_)), tiles_(std::move(other.tiles_)),
      forms_(std::move(other.forms_)), data_(std::exchange(other.data_, nullptr)), content_(std::move(other.content_))
{
    other.pixels_.clear();
    other.indices_.clear();
    other.colours_.clear();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept
{
    if (this == &other)
        return *this;
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    // A vector that was assigned from need not be left empty, and leftovers would contradict the
    // zero size of the emptied bitmap.
    other.pixels_.clear();
    provided_ = std::move(other.provided_);
    indices_ = std::move(other.indices_);
    other.indices_.clear();
    colours_ = std::move(other.colours_);
    other.colours_.clear();
    picked_ = std::move(other.picked_);
    tiles_ = std::move(other.tiles_);
    forms_ = std::move(other.forms_);
    // Moving a vector hands over its buffer, so the other's pointer still fits the pixels taken
    // above.
    data_ = std::exchange(other.data_, nullptr);
    content_ = std::move(other.content_);
    return *this;
}

void Bitmap::compact()
{
    // Provided memory would not be given back by compacting, and a tiled or picking bitmap has no
    // pixels of its own to compact.
    if (isCompact() || provided_ || pixels_.empty())
        return;
    // Each colour's place in the table, found through an open-addressed hash of four slots for
    // every colour the table can hold, so a pixel costs a probe or two.
    constexpr std::size_t Slots = 1024;
    std::array<Pixel, Slots> slotColour{};
    std::array<std::int16_t, Slots> slotIndex;
    slotIndex.fill(-1);
    std::vector<Pixel> colours;
    std::vector<std::uint8_t> indices(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const Pixel p = pixels_[i];
        // The product wraps at 32 bits and the shift leaves its top ten, a slot from 0 to 1023.
        std::size_t slot = (p * 2654435761u) >> 22;
        // At most 256 of the 1024 slots are ever taken, so the search always meets the colour or a
        // free slot, marked by -1.
        while (slotIndex[slot] >= 0 && slotColour[slot] != p)
            slot = (slot + 1) % Slots;
        if (slotIndex[slot] < 0) {
            if (colours.size() == 256)
                return; // too many colours: it stays as it is
            slotColour[slot] = p;
            slotIndex[slot] = std::int16_t(colours.size());
            colours.push_back(p);
        }
        indices[i] = std::uint8_t(slotIndex[slot]);
    }
    // The members change only from here on, so giving up at the 257th colour leaves the bitmap
    // untouched.
    indices_ = std::move(indices);
    colours_ = std::move(colours);
    std::vector<Pixel>().swap(pixels_); // gives the memory back (clearing would keep it)
    data_ = nullptr;
}

bool Bitmap::keepAsPicking(std::shared_ptr<const Bitmap> source, Picking picking)
{
    // A bitmap picking from itself would have nothing left to read once its pixels are given up.
    if (!source || source.get() == this || provided_ || tiles_ || isNull() || !picking.fits(size(), source->size()))
        return false;
    const Pixel* own = data(); // a compact one is compared in its 32-bit form
    // The first pixel that no source column or row supplies sets the fill, and each later one must
    // equal it. A second colour among them means the picking cannot reproduce the picture, and the
    // pixels stay.
    std::optional<Pixel> fill;
    const auto isFill = [&fill](Pixel p) {
        if (!fill)
            fill = p;
        return p == *fill;
    };
    for (int y = 0; y < height_; ++y, own += width_) {
        const std::int32_t from = picking.rows[std::size_t(y)];
        // A negative row entry means that the whole row is fill.
        if (from < 0) {
            if (!std::all_of(own, own + width_, isFill))
                return false;
            continue;
        }
        const Pixel* in = source->row(from);
        const std::int32_t* columns = picking.columnTables[picking.rowTables[std::size_t(y)]].data();
        for (int x = 0; x < width_; ++x) {
            const std::int32_t c = columns[x];
            if (c < 0 ? !isFill(own[x]) : own[x] != in[c])
                return false;
        }
    }

    auto picked = std::make_shared<Picked>();
    for (const auto& table : picking.columnTables) {
        // A table counts as identity when each entry equals its own place: 0, 1, 2 does, 0, 2, 1
        // does not. resolveRow can then copy the row in one piece.
        std::int32_t x = 0;
        picked->identity.push_back(std::all_of(table.begin(), table.end(), [&x](std::int32_t c) { return c == x++; }));
    }
    picked->source = std::move(source);
    picked->picking = std::move(picking);
    // With no fill pixel met, no entry refers to the fill and the 0 is never shown.
    picked->fill = fill.value_or(0);
    picked_ = std::move(picked);
    std::vector<Pixel>().swap(pixels_);
    data_ = nullptr;
    return true;
}

// Reads part of a row in whatever form the bitmap has, without changing that form. Nothing is
// clipped: the caller keeps y, x and count inside the bitmap.
void Bitmap::readRow(int y, int x, int count, Pixel* out) const
{
    if (data_)
        std::memcpy(out, data_ + std::size_t(y) * std::size_t(width_) + std::size_t(x), std::size_t(count) * sizeof(Pixel));
    else if (tiles_)
        tiles_->read(y, x, count, out);
    else
        resolveRow(y, x, count, out);
}

void Bitmap::forEachPart(const Rect& area, const std::function<void(const TileGrid::Part&)>& visit) const
{
    const Rect clipped = area.intersected(rect());
    if (clipped.isEmpty())
        return;
    if (tiles_) {
        tiles_->forEachPart(clipped, visit);
        return;
    }
    // An untiled bitmap is visited once, as one part whose rows lie a full width apart.
    visit({clipped, row(clipped.top) + clipped.left, std::size_t(width_)});
}

void Bitmap::resolveRow(int y, int x, int count, Pixel* out) const
{
    if (!picked_) {
        const std::uint8_t* in = indices_.data() + std::size_t(y) * std::size_t(width_) + std::size_t(x);
        for (int i = 0; i < count; ++i)
            out[i] = colours_[in[i]];
        return;
    }
    const Picking& picking = picked_->picking;
    const std::int32_t from = picking.rows[std::size_t(y)];
    if (from < 0) {
        std::fill(out, out + count, picked_->fill);
        return;
    }
    const Pixel* in = picked_->source->row(from);
    const std::uint8_t table = picking.rowTables[std::size_t(y)];
    if (picked_->identity[table]) {
        std::memcpy(out, in + x, std::size_t(count) * sizeof(Pixel));
        return;
    }
    const std::int32_t* columns = picking.columnTables[table].data() + x;
    const Pixel fill = picked_->fill;
    for (int i = 0; i < count; ++i) {
        const std::int32_t c = columns[i];
        // With columns 2, -1, 0 and a source row A, B, C, the result is C, fill, A.
        out[i] = c < 0 ? fill : in[c];
    }
}

void Bitmap::expand() const
{
    std::vector<Pixel> pixels(std::size_t(width_) * std::size_t(height_));
    // The rows go into a separate vector because readRow still needs the old form, which is
    // dropped only afterwards.
    for (int y = 0; y < height_; ++y)
        readRow(y, 0, width_, pixels.data() + std::size_t(y) * std::size_t(width_));
    pixels_ = std::move(pixels);
    tiles_.reset();
    forms_.reset();
    std::vector<std::uint8_t>().swap(indices_);
    std::vector<Pixel>().swap(colours_);
    picked_.reset();
    data_ = pixels_.data();
}

std::optional<Bitmap> Bitmap::fromDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits)
{
    return DibDecoder::decode(info, bits);
}

std::shared_ptr<const void> Bitmap::contentToken() const
{
    // Made on first request and kept until the picture is drawn on. Whoever holds an old token
    // keeps its address in use, so a newer token cannot compare equal to it.
    if (!content_)
        content_ = std::make_shared<char>();
    return content_;
}

void Bitmap::fill(const Rect& rect, Pixel p)
{
    // This comes before the clipping, so even a fill that misses the bitmap drops the token;
    // copyFrom keeps it when nothing is copied.
    content_.reset();
    const Rect area = rect.intersected(this->rect());
    if (area.isEmpty())
        return;
    if (tiles_) {
        tiles_->fill(area, p);
        return;
    }
    for (int y = area.top; y < area.bottom; ++y)
        std::fill(row(y) + area.left, row(y) + area.right, p);
}

void Bitmap::copyFrom(const Bitmap& from, const Rect& source, Point to)
{
    // 64 bits: callers pass positions far off either surface.
    std::int64_t sx = source.left, sy = source.top, dx = to.x, dy = to.y;
    std::int64_t w = std::int64_t(source.right) - source.left;
    std::int64_t h = std::int64_t(source.bottom) - source.top;
    clipSpan(sx, dx, w, from.width_, width_);
    clipSpan(sy, dy, h, from.height_, height_);
    if (w <= 0 || h <= 0)
        return;
    content_.reset();

    if (tiles_) {
        // A large picture from another bitmap shows as it is, from its form: no copy each time.
        if (showsFromForm(from, w * h)) {
            // When no form is to be had, the ordinary copy into the tiles below does the work.
            if (const auto form = forms_->formOf(from, tiles_->base())) {
                // Beyond part of a picture lies more of it, not the rim.
                const bool whole = sx == 0 && sy == 0 && w == from.width_ && h == from.height_;
                tiles_->borrow({int(dx), int(dy), int(dx + w), int(dy + h)},
                    form->pixels.get() + std::size_t(sy) * form->stride + std::size_t(sx), form->stride, form->pixels,
                    whole ? form->rim : TileGrid::Rim{});
                return;
            }
        }
        // Within one bitmap the source is read whole first: writing may make the tiles it reads.
        const Bitmap* source = &from;
        Bitmap own;
        if (&from == this || (from.picked_ && from.picked_->source.get() == this)) {
            own = Bitmap(int(w), int(h));
            for (std::int64_t r = 0; r < h; ++r)
                from.readRow(int(sy + r), int(sx), int(w), own.row(int(r)));
            source = &own;
            // The temporary bitmap begins at the corner of the clipped source, so reading starts
            // at 0, 0 while the target stays put.
            sx = sy = 0;
        }
        tiles_->write({int(dx), int(dy), int(dx + w), int(dy + h)}, [&](const Rect& part, Pixel* first, std::size_t stride) {
            // Parts come in target positions and are shifted back to the source: with dx 10 and sx
            // 4, a part starting at 12 reads from column 6.
            const int x = int(sx + (part.left - dx));
            for (int r = 0; r < part.height(); ++r)
                source->readRow(int(sy + (part.top - dy) + r), x, part.width(), first + std::size_t(r) * stride);
        });
        return;
    }
    // A bitmap picking from this one comes back whole first: its rows would change as they are read.
    if (from.isKept() && &from != this && !(from.picked_ && from.picked_->source.get() == this)) {
        // Reading row by row straight into place spares the source from being expanded.
        for (std::int64_t r = 0; r < h; ++r)
            from.readRow(int(sy + r), int(sx), int(w), row(int(dy + r)) + dx);
        return;
    }
    const std::size_t rowBytes = std::size_t(w) * sizeof(Pixel);
    // Within one bitmap the rows may overlap: copy away from the side being written.
    const bool upwards = &from == this && dy > sy;
    for (std::int64_t i = 0; i < h; ++i) {
        // Moving row 0 to row 1 over three rows, r runs 2, 1, 0; the other way round, row 1 would
        // be overwritten before it was read.
        const std::int64_t r = upwards ? h - 1 - i : i;
        std::memmove(row(int(dy + r)) + dx, from.row(int(sy + r)) + sx, rowBytes);
    }
}

bool Bitmap::showsFromForm(const Bitmap& from, std::int64_t pixels) const
{
    // Not the bitmap itself, nor one picking from it (drawing here changes what it shows), nor
    // one whose memory someone else provides.
    const bool picksFromThis = from.picked_ && from.picked_->source.get() == this;
    return tiles_ && forms_ && pixels >= BorrowedLeast && &from != this && !picksFromThis && !from.tiles_ && !from.provided_;
}

void Bitmap::prepareCopiesOf(const Bitmap& from)
{
    // Asks for the form with the same arguments copyFrom will use. The whole picture's size is
    // tested here, while copyFrom tests the clipped area, so a small part may still be copied.
    if (showsFromForm(from, std::int64_t(from.width_) * from.height_))
        forms_->formOf(from, tiles_->base());
}

}
