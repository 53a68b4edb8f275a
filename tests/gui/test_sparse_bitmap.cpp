#include "platform/drawing/Bitmap.h"
#include "platform/drawing/DeviceContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>

namespace {

using namespace platform;

constexpr Pixel navy = pixelOf(0, 0, 128);
constexpr int Wide = 3 * TileGrid::TileWidth + 37;  // tiles cut short at the right
constexpr int High = 2 * TileGrid::TileHeight + 21; // and at the bottom

// The first pixel where two bitmaps differ, read without bringing back a sparse one's rows.
::testing::AssertionResult samePixels(const Bitmap& a, const Bitmap& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return ::testing::AssertionFailure() << "differs at " << x << ", " << y;
    return ::testing::AssertionSuccess();
}

// Forms in ordinary memory, counted as they are made and as they go.
struct FormCount {
    int made = 0;
    std::shared_ptr<int> gone = std::make_shared<int>(0);
    FormCache::FormMemory memory()
    {
        return [this](Size size) {
            ++made;
            return std::shared_ptr<Pixel>(new Pixel[std::size_t(size.width) * std::size_t(size.height)],
                [gone = gone](Pixel* p) {
                    ++*gone;
                    delete[] p;
                });
        };
    }
};

// A plain bitmap and a sparse one take the same drawing; they must show the same pixels. With
// forms, the sparse one shows large pictures copied onto it as they are.
struct Pair {
    explicit Pair(FormCache::FormMemory forms = {})
        : plain(Wide, High, navy), sparse(Bitmap::sparse(Wide, High, navy, {}, std::move(forms)))
    {
        plainDC.selectBitmap(&plain);
        sparseDC.selectBitmap(&sparse);
    }
    template <typename F> void draw(F f)
    {
        f(plainDC);
        f(sparseDC);
    }
    Bitmap plain;
    Bitmap sparse;
    DeviceContext plainDC = DeviceContext::memory();
    DeviceContext sparseDC = DeviceContext::memory();
};

class SparseBitmapDrawing : public ::testing::TestWithParam<bool> {};

TEST_P(SparseBitmapDrawing, DrawsAsAPlainBitmapDoes)
{
    FormCount forms;
    Bitmap picture(300, 200);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, pixelOf(std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)));
    Bitmap few(120, 90);
    for (int y = 0; y < few.height(); ++y)
        for (int x = 0; x < few.width(); ++x)
            few.setPixel(x, y, (x / 10 + y / 10) % 2 ? pixelOf(200, 0, 0) : pixelOf(0, 200, 0));
    few.compact();
    ASSERT_TRUE(few.isCompact());

    std::mt19937 random(11);
    const auto any = [&random](int below) { return int(random() % unsigned(below + 80)) - 40; };
    Pair pair(GetParam() ? forms.memory() : FormCache::FormMemory{});
    DeviceContext source = DeviceContext::memory();
    for (int step = 0; step < 480; ++step) {
        const int x = any(Wide), y = any(High), w = any(400) + 40, h = any(300) + 40;
        const int sx = any(60), sy = any(60), shift = any(0) / 8;
        switch (step % 8) {
        case 0: // the base, or another colour
            pair.draw([&](DeviceContext& dc) {
                dc.fillRect({x, y, x + w, y + h}, Brush::solid(step % 3 ? rgb(0, 0, 128) : rgb(9, 90, 200)));
            });
            break;
        case 1:
            source.selectBitmap(&picture);
            pair.draw([&](DeviceContext& dc) { dc.bitBlt(x, y, w, h, source, sx, sy); });
            break;
        case 2:
            source.selectBitmap(&few);
            pair.draw([&](DeviceContext& dc) { dc.bitBlt(x, y, w, h, source, sx / 3, sy / 3); });
            break;
        case 3: // within itself, overlapping
            pair.draw([&](DeviceContext& dc) { dc.bitBlt(x, y, w, h, dc, x + shift, y - shift); });
            break;
        case 4:
            pair.draw([&](DeviceContext& dc) {
                dc.setBkColor(rgb(255, 255, 255));
                dc.textOut(x, y, "Tiles " + std::to_string(step));
            });
            break;
        case 5:
            pair.draw([&](DeviceContext& dc) {
                dc.moveTo(x, y);
                dc.lineTo(x + w, y - h / 2);
                dc.rectangle(x, y, x + w / 3, y + h / 3);
            });
            break;
        case 6: // read back from the sparse one into a plain bitmap, as the saver's screen copy is
            {
                Bitmap fromPlain(w, h), fromSparse(w, h);
                fromPlain.copyFrom(pair.plain, {x, y, x + w, y + h}, {0, 0});
                fromSparse.copyFrom(pair.sparse, {x, y, x + w, y + h}, {0, 0});
                ASSERT_TRUE(samePixels(fromPlain, fromSparse)) << "step " << step;
            }
            break;
        case 7: // the picture itself drawn on: what was copied from it before stays as it was
            picture.fill({sx + 40, sy + 40, sx + 40 + w / 4, sy + 40 + h / 4}, pixelOf(std::uint8_t(step), 7, 70));
            break;
        }
        ASSERT_TRUE(samePixels(pair.plain, pair.sparse)) << "step " << step;
    }
    EXPECT_TRUE(pair.sparse.isSparse()) << "no whole look at its rows was needed";

    // Every other way to read it agrees too: its parts, and its whole 32-bit form.
    Bitmap rebuilt(Wide, High);
    pair.sparse.forEachPart(pair.sparse.rect(), [&](const TileGrid::Part& part) {
        for (int y = part.area.top; y < part.area.bottom; ++y)
            for (int x = part.area.left; x < part.area.right; ++x)
                rebuilt.setPixel(x, y,
                    part.pixels ? part.pixels[std::size_t(y - part.area.top) * part.stride + std::size_t(x - part.area.left)]
                                : pair.sparse.tiles()->base());
    });
    EXPECT_TRUE(samePixels(pair.plain, rebuilt));
    const Bitmap copy = pair.sparse;
    EXPECT_FALSE(copy.isSparse());
    EXPECT_TRUE(samePixels(pair.plain, copy));
    EXPECT_EQ(0, std::memcmp(pair.plain.data(), pair.sparse.data(), std::size_t(Wide) * High * sizeof(Pixel)));
    if (GetParam()) {
        EXPECT_GT(forms.made, 0) << "large copies were shown from forms";
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutForms, SparseBitmapDrawing, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Forms" : "TilesOnly"; });

// Whether `area` shows a picture from its form, with a rim of the base in the form's memory
// that reaches over all of the rest of `area`, which shows only the base: one block to put.
::testing::AssertionResult oneBlock(const Bitmap& surface, const Rect& area)
{
    std::optional<TileGrid::Part> picture;
    bool onlyBase = true;
    surface.forEachPart(area, [&](const TileGrid::Part& part) {
        if (!picture)
            picture = part;
        else
            onlyBase = onlyBase && !part.pixels;
    });
    if (!picture || !picture->pixels || !onlyBase)
        return ::testing::AssertionFailure() << "not a picture on the base alone";
    const int rim = picture->rim;
    const Rect reach{picture->area.left - rim, picture->area.top - rim, picture->area.right + rim, picture->area.bottom + rim};
    if (area.intersected(reach) != area)
        return ::testing::AssertionFailure() << "a rim of " << rim << " does not reach over the area";
    const Pixel base = surface.tiles()->base();
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const Pixel p = picture->pixels[std::ptrdiff_t(y - picture->area.top) * std::ptrdiff_t(picture->stride)
                + (x - picture->area.left)];
            if (!picture->area.contains({x, y}) && p != base)
                return ::testing::AssertionFailure() << "the rim is not the base at " << x << ", " << y;
        }
    }
    return ::testing::AssertionSuccess();
}

// A sprite moving about on a sparse surface, its margin put back in the base each step, holds
// only the tiles under it: memory follows what is drawn, not the size of the surface. With
// forms, the picture is resolved once and shown from its form at every step, and the margin
// makes no tile at all.
TEST_P(SparseBitmapDrawing, TilesFollowAMovingSprite)
{
    constexpr int Screen = 3840;
    FormCount forms;
    Bitmap surface = Bitmap::sparse(Screen, 2160, pixelOf(0, 0, 0), {}, GetParam() ? forms.memory() : FormCache::FormMemory{});
    DeviceContext dc = DeviceContext::memory();
    dc.selectBitmap(&surface);
    dc.fillRect({0, 0, Screen, 2160}, Brush::solid(rgb(0, 0, 128)));
    EXPECT_EQ(surface.tiles()->tileCount(), 0u) << "a fill of all of it makes no tile";
    EXPECT_EQ(surface.pixel(100, 100), navy);

    Bitmap image(400, 250, pixelOf(250, 200, 10));
    DeviceContext source = DeviceContext::memory();
    source.selectBitmap(&image);
    const Brush back = Brush::solid(rgb(0, 0, 128));
    struct Move {
        int dx, dy;
    };
    for (const Move move : {Move{-1, 0}, Move{2, 1}, Move{1, -2}, Move{0, 2}, Move{-2, -2}}) {
        int x = 1700, y = 900;
        for (int step = 0; step < 400; ++step) {
            x += move.dx;
            y += move.dy;
            // The margin: two pixels all round, in the background, then the picture inside it.
            const Rect sprite{x, y, x + 404, y + 254};
            dc.fillRect({sprite.left, sprite.top, sprite.right, y + 2}, back);
            dc.fillRect({sprite.left, sprite.bottom - 2, sprite.right, sprite.bottom}, back);
            dc.fillRect({sprite.left, y + 2, x + 2, sprite.bottom - 2}, back);
            dc.fillRect({sprite.right - 2, y + 2, sprite.right, sprite.bottom - 2}, back);
            dc.bitBlt(x + 2, y + 2, 400, 250, source, 0, 0);
            ASSERT_LE(surface.tiles()->tileCount(), GetParam() ? 0u : 9u) << move.dx << ", " << move.dy << " step " << step;
            if (GetParam()) {
                ASSERT_TRUE(oneBlock(surface, sprite)) << move.dx << ", " << move.dy << " step " << step;
            }
        }
        EXPECT_EQ(surface.pixel(x + 1, y + 1), navy);
        EXPECT_EQ(surface.pixel(x + 2, y + 2), image.pixel(0, 0));
        dc.fillRect({x, y, x + 404, y + 254}, back);
        EXPECT_EQ(surface.tiles()->tileCount(), 0u) << "the picture painted over gives every tile back";
        EXPECT_TRUE(surface.tiles()->borrowedArea().isEmpty());
    }
    if (!GetParam())
        return;
    EXPECT_EQ(forms.made, 1) << "one form, made once";
    image.fill({0, 0, 10, 10}, pixelOf(1, 1, 1));
    dc.bitBlt(100, 100, 400, 250, source, 0, 0);
    EXPECT_EQ(surface.pixel(100, 100), pixelOf(1, 1, 1)) << "a picture drawn on gets a new form";
    EXPECT_EQ(forms.made, 2);
    EXPECT_EQ(*forms.gone, 1) << "the old one went, nothing showing it";
}

// A picture's rim counts only while all of the picture shows, on the base the rim has.
TEST(SparseBitmap, ShowsAPicturesRimOnlyWhereItIsTheBase)
{
    FormCount forms;
    Bitmap surface = Bitmap::sparse(Wide, High, navy, {}, forms.memory());
    Bitmap picture(100, 60, pixelOf(250, 200, 10));
    DeviceContext dc = DeviceContext::memory(), source = DeviceContext::memory();
    dc.selectBitmap(&surface);
    source.selectBitmap(&picture);
    const Brush back = Brush::solid(rgb(0, 0, 128));
    const auto rimAt = [&](const Rect& area) {
        int rim = -1;
        surface.forEachPart(area, [&](const TileGrid::Part& part) {
            if (rim < 0)
                rim = part.rim;
        });
        return rim;
    };

    dc.bitBlt(50, 40, 100, 60, source, 0, 0);
    EXPECT_TRUE(oneBlock(surface, {48, 38, 152, 102}));
    EXPECT_EQ(rimAt({50, 40, 150, 100}), FormCache::RimWidth);

    dc.fillRect({50, 40, 150, 42}, back);
    EXPECT_EQ(rimAt({50, 42, 150, 100}), 0) << "a side cut off: above the rest lies more of the picture";

    dc.bitBlt(50, 40, 100, 50, source, 0, 10);
    EXPECT_EQ(rimAt({50, 40, 150, 90}), 0) << "part of the picture: more of it lies about that part";

    dc.fillRect({0, 0, Wide, High}, Brush::solid(rgb(0, 0, 0)));
    dc.bitBlt(50, 40, 100, 60, source, 0, 0);
    EXPECT_EQ(rimAt({50, 40, 150, 100}), 0) << "its form's rim is navy, the base black now";
    EXPECT_EQ(forms.made, 1) << "the form is not made again for another base";
}

// A picture made ready is resolved into its form then, once; its copies make none. Only a
// surface that shows pictures from forms makes one, and only for a large picture.
TEST(SparseBitmap, MakesAFormReadyBeforeTheFirstCopy)
{
    FormCount forms;
    Bitmap surface = Bitmap::sparse(Wide, High, navy, {}, forms.memory());
    Bitmap picture(100, 60, pixelOf(250, 200, 10)), small(20, 20, pixelOf(1, 2, 3));
    DeviceContext dc = DeviceContext::memory(), source = DeviceContext::memory();
    dc.selectBitmap(&surface);
    dc.prepareCopiesOf(picture);
    dc.prepareCopiesOf(small);
    EXPECT_EQ(forms.made, 1) << "the small one is copied, never shown from a form";
    source.selectBitmap(&picture);
    for (int x = 0; x < 40; x += 2)
        dc.bitBlt(x, 10, 100, 60, source, 0, 0);
    EXPECT_EQ(forms.made, 1);
    EXPECT_EQ(surface.pixel(39, 10), pixelOf(250, 200, 10));

    Bitmap plain(Wide, High, navy);
    dc.selectBitmap(&plain);
    dc.prepareCopiesOf(picture);
    EXPECT_EQ(forms.made, 1);
}

// Tiles come from the memory the owner lends, and go back to it.

TEST(SparseBitmap, TakesItsTilesFromTheGivenMemory)
{
    int lent = 0, back = 0;
    {
        Bitmap surface = Bitmap::sparse(1000, 600, navy, [&]() {
            ++lent;
            return std::shared_ptr<Pixel>(new Pixel[TileGrid::TilePixels], [&back](Pixel* p) {
                ++back;
                delete[] p;
            });
        });
        surface.fill({10, 10, 300, 20}, pixelOf(1, 2, 3));
        EXPECT_EQ(lent, 2);
        EXPECT_EQ(surface.pixel(299, 19), pixelOf(1, 2, 3));
        EXPECT_EQ(surface.pixel(300, 19), navy);
    }
    EXPECT_EQ(back, 2);
}

// Forms are made once per picture while there is room, never push each other out, and go with
// the picture they were made from. Each has a rim of the colour asked for around the picture.
TEST(FormCache, MakesEachFormOnceWhileThereIsRoomAndLetsItGoWithItsPicture)
{
    FormCount count;
    constexpr std::size_t Side = 100 + 2 * FormCache::RimWidth;
    constexpr std::size_t Room = 2 * Side * Side * sizeof(Pixel);
    FormCache cache(count.memory(), Room);
    auto first = std::make_unique<Bitmap>(100, 100, pixelOf(1, 0, 0));
    Bitmap second(100, 100, pixelOf(2, 0, 0)), third(100, 100, pixelOf(3, 0, 0));

    const auto a = cache.formOf(*first, navy);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->pixels.get()[0], pixelOf(1, 0, 0));
    EXPECT_EQ(a->stride, Side);
    EXPECT_EQ(a->rim.width, FormCache::RimWidth);
    EXPECT_EQ(a->rim.colour, navy);
    // All round: the first and last pixels of the memory, and beside the picture's corners.
    const auto at = [&](int x, int y) { return a->pixels.get()[std::ptrdiff_t(y) * std::ptrdiff_t(Side) + x]; };
    constexpr int Rim = FormCache::RimWidth;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-Rim, -Rim}, {-1, 0}, {100, 0}, {99, -1}, {0, 100},
             {100 + Rim - 1, 99}, {100 + Rim - 1, 100 + Rim - 1}})
        EXPECT_EQ(at(x, y), navy) << x << ", " << y;
    EXPECT_EQ(at(99, 99), pixelOf(1, 0, 0));
    EXPECT_EQ(cache.formOf(*first, navy)->pixels, a->pixels) << "asked again, the same form";
    const Bitmap copy = *first;
    EXPECT_EQ(cache.formOf(copy, navy)->pixels, a->pixels) << "a copy has the same pixels, so the same form";
    ASSERT_TRUE(cache.formOf(second, navy));
    EXPECT_FALSE(cache.formOf(third, navy)) << "no room: the third is copied as before";
    EXPECT_EQ(count.made, 2);

    first.reset();
    EXPECT_FALSE(cache.formOf(third, navy)) << "the copy still has the first one's pixels";
    second.fill({0, 0, 1, 1}, pixelOf(9, 9, 9));
    const auto b = cache.formOf(third, navy);
    ASSERT_TRUE(b) << "the second was drawn on: its form went, and made room";
    EXPECT_EQ(b->pixels.get()[0], pixelOf(3, 0, 0));
    EXPECT_EQ(count.made, 3);
    EXPECT_EQ(*count.gone, 1) << "the second's old form, which nothing shows";
}

}
