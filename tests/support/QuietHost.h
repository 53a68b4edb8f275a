#pragma once

#include "display/AnimationTick.h"
#include "effects/EffectFrameGenerator.h"

namespace testsupport {

// The window's side of the tick and of the frame computation when nothing of it is looked at:
// no notices, no palette, no device bitmaps of the frames.
class QuietHost : public vantrel::AnimationTick::Host, public vantrel::EffectFrameGenerator::Host {
public:
    platform::Rect PaintNotices() override { return {}; }
    void RealizeImagePalette() override {}

    void remakeImageBitmap() override {}
    vantrel::FrameTable::Handle makeFrameBitmap(vantrel::EffectKind, int, const vantrel::FrameBuffer&) override { return nullptr; }
    void yieldProcessor() override {}
    void framesCompleted() override {}
};

}
