#pragma once

#include "display/AnimationTick.h"
#include "effects/EffectFrameGenerator.h"
#include "core/EffectSet.h"
#include "effects/FrameTable.h"
#include "display/Notices.h"
#include "core/RandomSource.h"
#include "saverkit/SaverWindowBase.h"
#include "image/ImageProblem.h"
#include "image/PaletteBuffer.h"
#include "image/SourceImage.h"
#include "platform/drawing/DeviceContext.h"
#include "password/DismissHandling.h"
#include "platform/drawing/Palette.h"
#include "saverfile/SaverContent.h"
#include "saverkit/IdleApplication.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vantrel {

// The saver's full-screen window: loads the image, computes the effect frames one per timer
// message, runs the animation tick, and tells on the screen what is wrong with the image. It
// may not close while a password is owed.
class SaverWindow : public saverkit::SaverWindowBase,
                    public saverkit::IdleDriven,
                    private EffectFrameGenerator::Host,
                    private AnimationTick::Host {
public:
    static constexpr unsigned AnimationTimer = 1;

    // What tests may replace: the random source, and the system's wait for a message (after
    // every row of frame steps, and at the end of an idle-driven tick).
    struct Options {
        std::unique_ptr<RandomSource> random;
        std::function<void()> waitMessage;
        // A host program's X window to draw inside, instead of the full screen.
        std::optional<std::uint32_t> host;
        // The application's idle tick interval: 0, the window's timer drives the Tick.
        std::int16_t idleTickInterval = 0;
    };

    // Shows `content`'s picture, colour and effects; `content` must outlive the window.
    SaverWindow(platform::Window* parent, std::string title, const SaverContent& content);
    SaverWindow(platform::Window* parent, std::string title, const SaverContent& content, Options options);
    SaverWindow(platform::Window*, std::string, SaverContent&&) = delete;
    SaverWindow(platform::Window*, std::string, SaverContent&&, Options) = delete;
    ~SaverWindow() override;

    platform::LResult windowProc(const platform::Message& message) override;
    bool canClose() override;

    // One animation step.
    void Tick() override;
    // Computes the next effect frame, while a computation is under way.
    void ComputeFrameChunk();
    // Plays effect n if its frames exist, or starts computing them.
    void StartEffect(EffectKind n);
    platform::Rect PaintNotices() override;
    // Loads the image; false when there is none to show (the image is missing).
    virtual bool LoadImage();
    void RealizeImagePalette() override;

    bool imageMissing() const { return imageMissing_; }
    bool imageTooLarge() const { return imageTooLarge_; }
    ImageProblem loadProblem() const { return loadProblem_; }
    bool displayOver8Bits() const { return displayOver8Bits_; }
    bool noEffectEnabled() const { return noEffectEnabled_; }
    const SourceImage* sourceImage() const { return source_ ? &*source_ : nullptr; }
    const FrameTable& frameTable() const { return frameTable_; }
    const EffectFrameGenerator* generator() const { return generator_.get(); }
    const AnimationTick& animation() const { return tick_; }
    const DismissHandling& dismissal() const { return dismissal_; }

    // What the notices tell, as the window knows it after its set-up.
    NoticeFacts noticeFacts() const;

protected:
    void describeClass(platform::WindowClass& windowClass) const override;
    void setupWindow() override;

    // The answer to a DismissRequest: close, or the password prompt when one is owed.
    void onDismissRequest();
    // The first step of every tick, for the password prompt's return.
    void dismissalHook();
    // The timer's second step: keeps the password prompt above the saver.
    void keepPromptOnTop();
    // The whole client area in the BackgroundBrush.
    void fillBackground();

private:
    void onTimer();
    void onResized();
    void followKeyboard();
    // The password steps painted the whole screen in the background.
    void wiped();
    AnimationTick::Drawing drawing();
    void startOrComputeFrames();
    TickInputs tickInputs() const;
    platform::Size spriteSize() const;

    // EffectFrameGenerator::Host
    void remakeImageBitmap() override;
    FrameTable::Handle makeFrameBitmap(EffectKind effect, int frameNumber, const FrameBuffer& buffer) override;
    void yieldProcessor() override;
    void framesCompleted() override;

    const SaverContent& content_;
    std::unique_ptr<RandomSource> random_;
    std::function<void()> waitMessage_;
    std::int16_t idleTickInterval_;
    EffectSet enabled_;
    DismissHandling dismissal_;

    std::optional<PaletteBuffer> paletteBuffer_;
    std::optional<SourceImage> source_;
    std::optional<platform::Palette> imagePalette_;
    FrameTable frameTable_;
    std::unique_ptr<EffectFrameGenerator> generator_;
    AnimationTick tick_;

    bool imageMissing_ = false;
    bool imageTooLarge_ = false;
    ImageProblem loadProblem_ = ImageProblem::None;
    bool displayOver8Bits_ = true;
    bool noEffectEnabled_ = false;
    // A saver that asks for a password warns when the keyboard is not safely its own.
    bool guardsPassword_ = false;
    bool grabBreakKeys_ = false;
    bool keyboardElsewhere_ = false;

    // Last, so they go first: no context outlives the bitmaps and the palette it holds.
    std::optional<platform::DeviceContext> windowDC_;
    std::optional<platform::DeviceContext> sourceDC_;
};

}
