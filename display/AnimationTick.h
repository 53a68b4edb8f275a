#pragma once

#include "effects/FrameBackground.h"
#include "effects/FrameTable.h"
#include "core/RandomSource.h"
#include "display/ScreenCopy.h"
#include "display/TickPlan.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/DeviceContext.h"
#include "platform/drawing/GdiObjects.h"
#include "platform/drawing/Palette.h"
#include "core/Vocabulary.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace vantrel {

// The saver's animation step: moves the sprite (the image with a 2-pixel margin) and bounces
// it off the edges, picks the frame to show, schedules rests, plays and effects, and draws the
// sprite without flicker: composed straight into the window's surface, which is shown only
// once the tick is done, as one block copy of the frame and the margin put back from the
// ScreenCopy, the picture of the screen saved after the first paint.
class AnimationTick {
public:
    using Clock = std::function<std::uint32_t()>;
    static constexpr int Margin = 2;
    static constexpr std::int32_t LongestPhaseMs = 5000;

    // What the tick asks of its window.
    class Host {
    public:
        virtual ~Host() = default;
        // The area the notices cover.
        virtual platform::Rect PaintNotices() = 0;
        virtual void RealizeImagePalette() = 0;
    };

    // The window's drawing objects for one tick.
    struct Drawing {
        platform::DeviceContext& windowDC;
        platform::DeviceContext& sourceDC;  // a memory context to copy frames and the ScreenCopy through
        const FrameTable::Row& playRow;
        const platform::Palette* palette;  // the ImagePalette, if there is one
        BackgroundColor backgroundColor;
        bool exactBackground;              // 24-bit image: its frames show the colour itself
    };

    AnimationTick(Host& host, RandomSource& random, Clock clock);

    // Steps 2 to 20 of a tick: decide, then draw. The plan is returned for the caller to apply
    // its timer period and pending effect.
    TickPlan Tick(const TickInputs& in, Drawing& drawing);
    // The decisions alone, which change the tick's state.
    TickPlan decide(const TickInputs& in);
    void draw(const TickPlan& plan, const TickInputs& in, Drawing& drawing);

    // The window changed size after the first paint: the whole of it is painted again and
    // becomes the new ScreenCopy.
    void repaint(const TickInputs& in, Drawing& drawing);
    // The frames are complete: play from the centre, moving left.
    void startPlaying(const platform::Rect& client, platform::Size sprite);
    void markPaletteDirty() { paletteDirty_ = true; }
    // Someone else painted over the window (the password prompt's steps): the screen no longer
    // shows the ScreenCopy around the sprite.
    void screenChanged() { screenClean_ = false; }

    // BackgroundIndex, BackgroundTriple and the BackgroundBrush, made by the first tick, or
    // earlier for a window that shows the brush's colour before that tick.
    void makeBackground(const Drawing& drawing);
    const FrameBackground& background() const { return background_; }
    const platform::Brush& backgroundBrush() const { return backgroundBrush_; }
    bool hasPainted() const { return position_.has_value(); }

    std::optional<platform::Point> position() const { return position_; }
    platform::Point velocity() const { return velocity_; }
    void setVelocity(platform::Point v) { velocity_ = v; }
    int frameIndex() const { return frameIndex_; }
    bool resting() const { return resting_; }
    bool firstPaint() const { return firstPaint_; }
    bool paletteDirty() const { return paletteDirty_; }
    const ScreenCopy& screenCopy() const { return screenCopy_; }

private:
    // The phases of decide, in the order they run.
    void changeSpeed(const TickInputs& in);
    void placeFirst(const platform::Rect& client, TickPlan& plan);
    void pickCycle(const TickInputs& in, TickPlan& plan);
    void jumpWhileComputing(const TickInputs& in, TickPlan& plan);
    void endPlayOrRest(const TickInputs& in, TickPlan& plan);
    platform::Point moveAndBounce(const platform::Rect& client, platform::Size sprite);

    bool longAgo(std::uint32_t moment) const;
    platform::Rect fillScreen(const TickInputs& in, Drawing& drawing);
    void drawSprite(const TickPlan& plan, const TickInputs& in, Drawing& drawing);

    Host& host_;
    RandomSource& random_;
    Clock clock_;

    std::optional<platform::Point> position_; // unset until the first tick
    platform::Point velocity_;
    int frameIndex_ = 0;
    bool resting_ = false;
    std::uint32_t playStart_ = 0;
    std::uint32_t restStart_ = 0;
    bool firstPaint_ = true;
    bool paletteDirty_ = false;

    FrameBackground background_;
    platform::Brush backgroundBrush_ = platform::Brush::solid(platform::rgb(192, 192, 192));
    ScreenCopy screenCopy_;
    // The design composes the sprite in a canvas bitmap that takes the ScreenCopy under the
    // sprite only while the frames are ready; in between its margin keeps what it took last.
    // The tick draws that margin from the ScreenCopy at the place it was last taken from.
    platform::Point canvasTakenAt_;
    platform::Rect spriteRect_;   // where the sprite was drawn last
    bool screenClean_ = false;    // the screen shows the ScreenCopy except under spriteRect_
};

}
