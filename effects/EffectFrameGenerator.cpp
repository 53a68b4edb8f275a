/*
 * Computes the effect frames step by step and hands them to the FrameTable as bitmaps made by the
 * host. StartEffect either plays a finished row or allocates the buffers and resets the frame
 * counter; each ComputeFrameChunk call then fills one frame and ends in FinishFrame. After the
 * last frame, FinishFrame mirrors the rows, frees the buffers and calls StartEffect again, which
 * now finds finished frames. The enabled effects share one counter and one pass over the rows.
 */
#include "effects/EffectFrameGenerator.h"

#include "effects/FrameMap.h"
#include "effects/FrameRowWriter.h"

namespace vantrel {

EffectFrameGenerator::EffectFrameGenerator(const SourceImage& source, FrameTable& table, EffectSet enabled, Host& host)
    : source_(source), table_(table), enabled_(enabled), host_(host)
{
}

const FrameBuffer* EffectFrameGenerator::frameBuffer(EffectKind e) const
{
    const auto& buffer = buffers_[std::size_t(int(e) - 1)];
    return buffer ? &*buffer : nullptr;
}

bool EffectFrameGenerator::usesBuffers() const
{
    return source_.hasTurnableDepth() || source_.isBlackAndWhite() || source_.isMarkedCompressed();
}

bool EffectFrameGenerator::writesPixels() const
{
    // Stricter than usesBuffers: an image that fails only holdsAllRows still gets buffers, but
    // their rows stay zero-filled.
    return source_.hasTurnableDepth() && !source_.isBlackAndWhite() && !source_.isMarkedCompressed()
        && source_.holdsAllRows();
}

void EffectFrameGenerator::StartEffect(EffectKind n)
{
    pendingEffect_ = EffectKind::None;
    const int row = FrameTable::rowOf(n);
    // Frame 2 is the first one computed, so its presence marks the row as already computed.
    if (table_.frame(row, 2)) {
        table_.copyRow(row, FrameTable::PlayRow);
        effectInProgress_ = EffectKind::None;
        return;
    }
    effectInProgress_ = n;
    framesReady_ = false;
    AllocFrames();
    // This follows AllocFrames because remakeImageBitmap may replace the handle that imageBitmap()
    // reads for frame 1 of the other rows.
    frameNumber_ = FirstComputedFrame;
    for (int r = 2; r <= FrameTable::PlayRow; ++r)
        table_.setFrame(r, 1, imageBitmap());
}

void EffectFrameGenerator::AllocFrames()
{
    for (EffectKind e : AllEffects) {
        auto& buffer = bufferOf(e);
        buffer.reset();
        if (!enabled_.contains(e) || !usesBuffers())
            continue;
        buffer = FrameBuffer::allocate(source_.blockSize());
        if (!buffer) {
            // Without its buffers no effect is computed: every frame shows the still image.
            for (auto& other : buffers_)
                other.reset();
            return;
        }
    }
    for (EffectKind e : AllEffects) {
        if (bufferOf(e))
            LockFrame(e);
    }
    host_.remakeImageBitmap();
}

void EffectFrameGenerator::LockFrame(EffectKind e)
{
    if (auto& buffer = bufferOf(e))
        buffer->lock(source_);
}

void EffectFrameGenerator::ComputeFrameChunk()
{
    if (effectInProgress_ == EffectKind::None)
        return;
    const int width = source_.imageWidth();
    const int height = source_.imageHeight();
    const int stepRows = height / 2 + 1;
    if (writesPixels()) {
        const FrameMap map(frameNumber_, width, height);
        const FrameRowWriter writer(source_, background_);
        // A row can be reached by two steps, and only the later one writes it. With height 4 there
        // are 3 steps: step 2 reaches rows 1 and 2 but skips them, as step 3 reaches them again.
        // The bounds test also drops rows 0 and -1 when the height is 0.
        auto writeIfLast = [&](int y, int j) {
            if (y < 0 || y >= height || map.finalStepRow(y) != j)
                return;
            for (EffectKind e : AllEffects) {
                if (auto& buffer = bufferOf(e))
                    writer.writeRow(e, map, y, *buffer);
            }
        };
        for (int j = 1; j <= stepRows; ++j) {
            // The destination rows whose last writes come from this row of steps: row j and
            // its mirror, one row when they meet in the middle of an odd height.
            writeIfLast(j - 1, j);
            if (height - j != j - 1)
                writeIfLast(height - j, j);
            host_.yieldProcessor();
        }
    } else {
        for (int j = 1; j <= stepRows; ++j)
            host_.yieldProcessor();
    }
    FinishFrame();
}

void EffectFrameGenerator::FinishFrame()
{
    for (EffectKind e : AllEffects) {
        // The still image is the default, so rows of disabled effects get a frame 2 as well.
        FrameTable::Handle frame = imageBitmap();
        if (enabled_.contains(e)) {
            if (const auto& buffer = bufferOf(e)) {
                // A frame that cannot be made shows the still image rather than a gap.
                if (auto made = host_.makeFrameBitmap(e, frameNumber_, *buffer))
                    frame = made;
            }
        }
        table_.setFrame(FrameTable::rowOf(e), frameNumber_, frame);
    }
    ++frameNumber_;
    if (frameNumber_ <= LastComputedFrame)
        return;

    framesReady_ = true;
    for (EffectKind e : AllEffects) {
        table_.mirrorFrames(FrameTable::rowOf(e));
        bufferOf(e).reset();
    }
    table_.copyRow(FrameTable::rowOf(EffectKind::Twirl), FrameTable::PlayRow);
    playLength_ = CycleLength;
    effectInProgress_ = EffectKind::None;
    pendingEffect_ = enabled_.first();
    // The argument is passed by value, so StartEffect can clear pendingEffect_ first and still use
    // the effect chosen here.
    StartEffect(pendingEffect_);
    host_.framesCompleted();
}

}
