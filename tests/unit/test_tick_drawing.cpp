// The tick draws the sprite straight into the window and keeps only the painted part of the
// screen: the screen must still look, pixel for pixel, as the design's three block copies
// (screen copy to canvas, frame to canvas, canvas to screen) make it look.

#include "display/AnimationTick.h"
#include "platform/windows/Window.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace vantrel;
using platform::Bitmap;
using platform::Point;
using platform::Rect;
using platform::pixelOf;

namespace {

using testsupport::SeededRandom;

// Notices as a band of colour at the top left.
class BandHost : public AnimationTick::Host {
public:
    explicit BandHost(platform::DeviceContext& dc) : dc_(dc) {}
    // The returned rectangle must cover what was painted here, since it tells the tick which part
    // of the screen is more than plain background.
    Rect PaintNotices() override
    {
        const Rect band{0, 10, 300, 46};
        dc_.fillRect(band, platform::Brush::solid(platform::rgb(250, 250, 250)));
        return band;
    }
    void RealizeImagePalette() override {}

private:
    platform::DeviceContext& dc_;
};

// The design's drawing of one plan, on a screen of its own.
class ThreeCopies {
public:
    // Keeps three bitmaps between ticks. On the first paint the screen copy is taken before the
    // sprite is drawn, so it holds only background and notices; later ticks fetch from it what
    // lies under the sprite.
    void draw(const TickPlan& plan, const TickInputs& in, const FrameTable::Row& row, platform::Pixel background)
    {
        if (plan.firstPaint) {
            paint(in, background);
            if (plan.drawSprite) {
                canvas = Bitmap(plan.sprite.width, plan.sprite.height);
                screenCopy = screen;
            }
        }
        if (!plan.drawSprite)
            return;
        if (plan.repaintScreen)
            paint(in, background);
        const Point at = plan.position;
        if (plan.refreshCanvas)
            canvas.copyFrom(screenCopy, {at.x, at.y, at.x + plan.sprite.width, at.y + plan.sprite.height}, {0, 0});
        // A missing frame leaves the canvas as it was. The offset of 2 leaves a border of screen
        // content round the picture, which wipes out the trail as long as a step is at most 2
        // pixels.
        if (const Bitmap* frame = row[std::size_t(plan.shownFrame - 1)])
            canvas.copyFrom(*frame, {0, 0, in.imageSize.width, in.imageSize.height}, {2, 2});
        screen.copyFrom(canvas, canvas.rect(), at);
    }
    // Must match BandHost and the drawing's background colour exactly, or the two screens differ
    // for reasons outside the tick.
    void paint(const TickInputs& in, platform::Pixel background)
    {
        screen.fill(in.client, background);
        screen.fill({0, 10, 300, 46}, pixelOf(250, 250, 250));
    }

    Bitmap screen{640, 400};
    Bitmap screenCopy;
    Bitmap canvas;
};

bool same(const Bitmap& a, const Bitmap& b)
{
    // The sizes are compared first, since the walk over the pixels takes its length from a alone.
    return a.size() == b.size() && std::equal(a.data(), a.data() + std::size_t(a.width()) * std::size_t(a.height()), b.data());
}

}

TEST(TickDrawing, LooksAsTheDesignsThreeCopiesMakeIt)
{
    struct Case {
        const char* name;
        platform::Size image;
        bool withNullFrame;
    };
    const Case cases[] = {
        {"a picture crossing the notices", {120, 40}, false},
        {"a frame that could not be made", {90, 60}, true},
        {"a picture wider than the screen", {700, 30}, false},
    };
    for (const Case& c : cases) {
        platform::Window window(nullptr, "tick");
        window.moveWindow({0, 0, 640, 400}, false);
        platform::DeviceContext windowDC(window);
        auto sourceDC = platform::DeviceContext::compatibleWith(windowDC);

        std::vector<Bitmap> frames;
        for (int k = 0; k < 9; ++k) {
            frames.emplace_back(c.image.width, c.image.height);
            // The colour depends on column, row and frame number, so that a shifted or swapped
            // frame shows up in the comparison.
            for (int y = 0; y < c.image.height; ++y)
                for (int x = 0; x < c.image.width; ++x)
                    frames.back().setPixel(x, y, pixelOf(std::uint8_t(x * 7 + k), std::uint8_t(y * 5), std::uint8_t(30 * k)));
        }
        // Pointers are taken only now that frames has stopped growing, since growth would move the
        // bitmaps. Steps 10 to 16 go back through the same nine: step 10 uses index 7, step 16
        // index 1.
        FrameTable::Row row{};
        for (int k = 1; k <= 16; ++k)
            row[std::size_t(k - 1)] = &frames[std::size_t(k <= 9 ? k - 1 : 17 - k)];
        // Only step 5 loses its bitmap; step 13, which shows the same frame, keeps it.
        if (c.withNullFrame)
            row[4] = nullptr;

        BandHost host(windowDC);
        SeededRandom random;
        std::uint32_t now = 0;
        AnimationTick tick(host, random, [&now] { return now; });
        AnimationTick::Drawing drawing{windowDC, sourceDC, row, nullptr, BackgroundColor{10, 20, 30}, true};
        ThreeCopies design;
        const auto background = pixelOf(10, 20, 30);

        TickInputs in;
        in.client = window.clientRect();
        in.imageSize = c.image;
        in.enabled = EffectSet::all();
        in.frameNumber = 2;
        for (int i = 0; i < 300; ++i) {
            now += 40;
            if (i == 9) { // the frames are done: the window repaints and the play starts centred
                in.framesReady = true;
                in.playLength = 16;
                in.frameNumber = 10;
                windowDC.fillRect(in.client, tick.backgroundBrush());
                host.PaintNotices();
                design.paint(in, background);
                tick.startPlaying(in.client, {c.image.width + 4, c.image.height + 4});
            }
            if (i == 4 || i == 150) { // the password prompt's step paints over everything
                // The notices are now gone from the screen but still in the design's screen copy,
                // so parts of them can come back round the sprite, and the window must show the
                // same. screenChanged tells the tick that the screen is no longer as it left it.
                windowDC.fillRect(in.client, tick.backgroundBrush());
                design.screen.fill(in.client, background);
                tick.screenChanged();
            }
            // The steps begin with (-2, 1), (2, -2), (-2, -2) and (2, 1), which covers the four
            // diagonal directions.
            if (i % 37 == 0)
                tick.setVelocity({(i / 37) % 2 ? 2 : -2, (i / 37) % 3 ? -2 : 1});
            const TickPlan plan = tick.decide(in);
            tick.draw(plan, in, drawing);
            design.draw(plan, in, row, background);
            ASSERT_TRUE(same(window.surface(), design.screen)) << c.name << ", tick " << i;
        }
        // That is 10800 pixels at most, against 256000 for the whole screen.
        EXPECT_LE(tick.screenCopy().painted().width() * tick.screenCopy().painted().height(), 300 * 36)
            << "the copy keeps only what was painted";
    }
}
