#pragma once

#include "core/EffectSet.h"
#include "effects/FrameBackground.h"
#include "effects/FrameBuffer.h"
#include "effects/FrameTable.h"
#include "image/SourceImage.h"
#include "core/Vocabulary.h"

#include <array>
#include <optional>

namespace vantrel {

// Computes the frames of the Twirl, Flip and Invert effects from the SourceImage's pixels,
// one frame per ComputeFrameChunk, and fills the FrameTable with them; then switches the
// PlayRow between the effects. All enabled effects are computed together, frames 2 to 9.
class EffectFrameGenerator {
public:
    // What the generator needs from the window it works for.
    class Host {
    public:
        virtual ~Host() = default;
        // AllocFrames' last step: realize the palette, make the ImageBitmap again.
        virtual void remakeImageBitmap() = 0;
        // FinishFrame: realize the palette and make a device bitmap of a finished buffer; none
        // when it cannot be made.
        virtual FrameTable::Handle makeFrameBitmap(EffectKind effect, int frameNumber, const FrameBuffer& buffer) = 0;
        // Called after every row of steps, so that others get the processor.
        virtual void yieldProcessor() = 0;
        // All frames are done: the tick starts playing from the centre of a fresh screen.
        virtual void framesCompleted() = 0;
    };

    static constexpr int FirstComputedFrame = 2;
    static constexpr int LastComputedFrame = 9;
    static constexpr int CycleLength = 16;

    EffectFrameGenerator(const SourceImage& source, FrameTable& table, EffectSet enabled, Host& host);

    // BackgroundIndex and BackgroundTriple, made by the first tick before any pixel is computed.
    void setBackground(const FrameBackground& background) { background_ = background; }

    // Plays effect n if its frames exist, or starts computing them.
    void StartEffect(EffectKind n);
    void AllocFrames();
    void LockFrame(EffectKind e);
    // Computes the whole next frame, then FinishFrame.
    void ComputeFrameChunk();
    void FinishFrame();

    EffectKind pendingEffect() const { return pendingEffect_; }
    void setPendingEffect(EffectKind effect) { pendingEffect_ = effect; }
    EffectKind effectInProgress() const { return effectInProgress_; }
    int frameNumber() const { return frameNumber_; }
    bool framesReady() const { return framesReady_; }
    int playLength() const { return playLength_; }
    const FrameBuffer* frameBuffer(EffectKind e) const;

    // Frames are made from buffers only where the design gives them meaning: images of 4, 8
    // and 24 bits, and every black-and-white or compressed one (zero-filled frames). Any other
    // image (16 or 32 bits, 1 bit without exactly 2 colours) shows its ImageBitmap throughout.
    bool usesBuffers() const;
    // Pixels are written for 4-, 8- and 24-bit images that are neither black-and-white nor
    // compressed.
    bool writesPixels() const;

private:
    std::optional<FrameBuffer>& bufferOf(EffectKind e) { return buffers_[std::size_t(int(e) - 1)]; }
    FrameTable::Handle imageBitmap() const { return table_.frame(FrameTable::rowOf(EffectKind::Twirl), 1); }

    const SourceImage& source_;
    FrameTable& table_;
    EffectSet enabled_;
    Host& host_;
    FrameBackground background_;
    std::array<std::optional<FrameBuffer>, 3> buffers_;

    EffectKind pendingEffect_ = EffectKind::None;
    EffectKind effectInProgress_ = EffectKind::None;
    int frameNumber_ = 0;
    bool framesReady_ = false;
    int playLength_ = 0;
};

}
