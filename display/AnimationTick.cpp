#include "display/AnimationTick.h"

namespace vantrel {

// A frame copied whole onto the window's surface shows from its form, whose rim is the margin:
// frame and margin then go to the screen as all of the form, in one put.
static_assert(AnimationTick::Margin == platform::FormCache::RimWidth);

using platform::Point;
using platform::Rect;
using platform::Size;

AnimationTick::AnimationTick(Host& host, RandomSource& random, Clock clock)
    : host_(host), random_(random), clock_(std::move(clock))
{
}

bool AnimationTick::longAgo(std::uint32_t moment) const
{
    // A signed difference, so the tick count may wrap; exactly 5 seconds is not enough.
    return std::int32_t(clock_() - moment) > LongestPhaseMs;
}

TickPlan AnimationTick::Tick(const TickInputs& in, Drawing& drawing)
{
    const TickPlan plan = decide(in);
    draw(plan, in, drawing);
    return plan;
}

TickPlan AnimationTick::decide(const TickInputs& in)
{
    TickPlan plan;
    changeSpeed(in);
    plan.sprite = Size{in.imageSize.width + 2 * Margin, in.imageSize.height + 2 * Margin};
    if (!position_)
        placeFirst(in.client, plan);
    if (in.imageUnusable) {
        plan.position = *position_;
        return plan; // the background and the notices are all there is to show
    }
    plan.drawSprite = true;

    if (frameIndex_ == 1)
        pickCycle(in, plan);
    if (in.playLength == 0)
        resting_ = true;
    frameIndex_ = in.noEffectEnabled ? 1 : frameIndex_ + 1;
    jumpWhileComputing(in, plan);
    endPlayOrRest(in, plan);
    plan.shownFrame = frameIndex_;
    plan.position = moveAndBounce(in.client, plan.sprite);

    plan.realizePalette = paletteDirty_;
    paletteDirty_ = false;
    plan.refreshCanvas = in.framesReady || firstPaint_;
    firstPaint_ = false;
    if (in.compressed)
        plan.shownFrame = 1;
    return plan;
}

void AnimationTick::changeSpeed(const TickInputs& in)
{
    // Once the frames are ready, now and then: each component from -2 to +1.
    if (random_.below(50) == 5 && in.framesReady) {
        velocity_.x = random_.below(4) - 2;
        velocity_.y = random_.below(4) - 2;
    }
}

void AnimationTick::placeFirst(const Rect& client, TickPlan& plan)
{
    plan.firstPaint = true;
    paletteDirty_ = true;
    position_ = Point{client.right / 2 - plan.sprite.width / 2, client.bottom / 2 - plan.sprite.height / 2};
    frameIndex_ = 0;
    resting_ = true;
}

void AnimationTick::pickCycle(const TickInputs& in, TickPlan& plan)
{
    // Start of a cycle: rest or play, and perhaps pick the next effect.
    random_.reseed();
    if (resting_) {
        if (random_.below(150) == 1) {
            resting_ = false;
            playStart_ = clock_();
        }
    } else if (random_.below(3) == 1) {
        resting_ = true;
        restStart_ = clock_();
        plan.timerPeriod = 1;
    }
    if (random_.below(5) == 1 && in.framesReady && !in.noEffectEnabled) {
        int n;
        do
            n = random_.below(3) + 1;
        while (!in.enabled.contains(EffectKind(n)));
        plan.pendingEffect = EffectKind(n);
        plan.timerPeriod = std::uint32_t(random_.below(50) + 1);
    }
}

void AnimationTick::jumpWhileComputing(const TickInputs& in, TickPlan& plan)
{
    // While the frames are computed, the still image jumps about a freshly painted screen.
    if (in.framesReady || firstPaint_ || in.noEffectEnabled)
        return;
    frameIndex_ = 1;
    plan.repaintScreen = true;
    const int x = random_.below(in.client.right / 2);
    const int y = random_.below(in.client.bottom);
    position_ = Point{x, y};
}

void AnimationTick::endPlayOrRest(const TickInputs& in, TickPlan& plan)
{
    // The end of the play row starts the row again; a play or a rest longer than the longest
    // phase gives way to the other.
    if (in.playLength == 0) {
        if (frameIndex_ >= in.frameNumber - 1)
            frameIndex_ = 1;
    } else if (frameIndex_ > in.playLength) {
        frameIndex_ = 1;
        if (!resting_ && longAgo(playStart_)) {
            resting_ = true;
            restStart_ = clock_();
            plan.timerPeriod = 1;
        }
    }
    if (resting_ && in.framesReady && longAgo(restStart_)) {
        playStart_ = clock_();
        resting_ = false;
        plan.timerPeriod = std::uint32_t(random_.below(50) + 1);
    }
    if (resting_)
        frameIndex_ = 1;
}

Point AnimationTick::moveAndBounce(const Rect& client, Size sprite)
{
    // Move, then bounce off the edges in this order; a sprite larger than the screen ends
    // with its far edge on the right or bottom edge.
    Point& p = *position_;
    p.x += velocity_.x;
    p.y += velocity_.y;
    if (p.x < 0) {
        p.x = 0;
        velocity_.x = -velocity_.x;
    }
    if (p.y < 0) {
        p.y = 0;
        velocity_.y = -velocity_.y;
    }
    if (p.x + sprite.width > client.right) {
        p.x = client.right - sprite.width;
        velocity_.x = -velocity_.x;
    }
    if (p.y + sprite.height > client.bottom) {
        p.y = client.bottom - sprite.height;
        velocity_.y = -velocity_.y;
    }
    return p;
}

void AnimationTick::makeBackground(const Drawing& drawing)
{
    const BackgroundColor c = drawing.backgroundColor;
    const platform::ColorRef colour = platform::rgb(c.red, c.green, c.blue);
    background_.triple = {c.blue, c.green, c.red};
    const bool hasEntries = drawing.palette && drawing.palette->size() > 0;
    background_.index = hasEntries ? drawing.palette->nearestIndex(colour) : 0;
    // The brush matches what the frames show outside a turned image: the nearest palette
    // entry for palette images, the colour itself for 24-bit ones and without a palette.
    backgroundBrush_ = hasEntries && !drawing.exactBackground
        ? platform::Brush::solid(platform::paletteIndex(background_.index))
        : platform::Brush::solid(colour);
}

Rect AnimationTick::fillScreen(const TickInputs& in, Drawing& drawing)
{
    drawing.windowDC.fillRect(in.client, backgroundBrush_);
    return host_.PaintNotices();
}

void AnimationTick::repaint(const TickInputs& in, Drawing& drawing)
{
    if (!hasPainted())
        return; // the first tick paints everything anyway
    const Rect notices = fillScreen(in, drawing);
    if (screenCopy_.isTaken())
        screenCopy_.capture(drawing.windowDC, drawing.sourceDC, in.client, backgroundBrush_, notices);
    screenClean_ = true;
    spriteRect_ = {};
}

void AnimationTick::draw(const TickPlan& plan, const TickInputs& in, Drawing& drawing)
{
    if (plan.firstPaint) {
        makeBackground(drawing);
        const Rect notices = fillScreen(in, drawing);
        if (plan.drawSprite)
            screenCopy_.capture(drawing.windowDC, drawing.sourceDC, in.client, backgroundBrush_, notices);
        screenClean_ = true;
        spriteRect_ = {};
    }
    if (!plan.drawSprite)
        return;
    if (plan.repaintScreen) {
        // Around the last sprite the screen already shows what a fresh paint would give.
        if (screenClean_ && screenCopy_.isTaken())
            screenCopy_.restore(drawing.windowDC, drawing.sourceDC, spriteRect_);
        else
            fillScreen(in, drawing);
        screenClean_ = true;
    }
    if (plan.realizePalette)
        host_.RealizeImagePalette();
    drawSprite(plan, in, drawing);
}

void AnimationTick::drawSprite(const TickPlan& plan, const TickInputs& in, Drawing& drawing)
{
    const Point at = plan.position;
    if (plan.refreshCanvas)
        canvasTakenAt_ = at;
    const Point from{canvasTakenAt_.x - at.x, canvasTakenAt_.y - at.y};
    const Rect sprite{at.x, at.y, at.x + plan.sprite.width, at.y + plan.sprite.height};
    const Rect image{sprite.left + Margin, sprite.top + Margin, sprite.right - Margin, sprite.bottom - Margin};

    // The margin, which covers whatever the image uncovered as it moved.
    const Rect margin[] = {
        {sprite.left, sprite.top, sprite.right, image.top},
        {sprite.left, image.bottom, sprite.right, sprite.bottom},
        {sprite.left, image.top, image.left, image.bottom},
        {image.right, image.top, sprite.right, image.bottom},
    };
    for (const Rect& strip : margin)
        screenCopy_.restore(drawing.windowDC, drawing.sourceDC, strip, from);

    if (platform::Bitmap* frame = drawing.playRow[std::size_t(plan.shownFrame - 1)]) {
        drawing.sourceDC.selectBitmap(frame);
        drawing.windowDC.bitBlt(image.left, image.top, in.imageSize.width, in.imageSize.height, drawing.sourceDC, 0, 0);
        // The context keeps no bitmap that may be deleted before the next tick.
        drawing.sourceDC.selectBitmap(nullptr);
    } else {
        screenCopy_.restore(drawing.windowDC, drawing.sourceDC, image, from);
    }
    spriteRect_ = sprite;
}

void AnimationTick::startPlaying(const Rect& client, Size sprite)
{
    resting_ = false;
    playStart_ = clock_();
    frameIndex_ = 2;
    velocity_.x = -1;
    position_ = Point{client.right / 2 - sprite.width / 2, client.bottom / 2 - sprite.height / 2};
}

}
