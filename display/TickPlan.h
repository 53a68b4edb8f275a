#pragma once

#include "core/EffectSet.h"
#include "platform/drawing/Geometry.h"
#include "core/Vocabulary.h"

#include <cstdint>
#include <optional>

namespace vantrel {

// What the animation tick reads of the rest of the window, fresh on every tick.
struct TickInputs {
    platform::Rect client;       // left and top 0; right and bottom are the bounce limits
    platform::Size imageSize;    // of the first PlayRow bitmap; empty when there is none
    bool imageUnusable = false;  // ImageMissing or ImageTooLarge
    bool framesReady = false;
    int playLength = 0;
    int frameNumber = 0;
    bool noEffectEnabled = false;
    EffectSet enabled;
    bool compressed = false;     // ColourCount is the CompressedMarker
};

// What one tick decided; the drawing follows it in the tick's order.
struct TickPlan {
    bool firstPaint = false;     // background, notices, and the saved picture of the screen
    bool drawSprite = false;     // false: the image is unusable, the tick ends after the first paint
    bool repaintScreen = false;  // frames are being computed: background and notices again
    bool realizePalette = false;
    bool refreshCanvas = false;  // the canvas takes the background under the sprite's new place
    int shownFrame = 1;          // 1 to 16, of the PlayRow
    platform::Point position;
    platform::Size sprite;
    std::optional<std::uint32_t> timerPeriod;   // the timer restarted with this period (the last restart)
    std::optional<EffectKind> pendingEffect;    // the effect to start at the next timer message
};

}
