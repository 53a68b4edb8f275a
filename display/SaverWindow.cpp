#include "display/SaverWindow.h"

#include "core/ClockSeededRandom.h"
#include "effects/FrameMap.h"
#include "effects/FramePicking.h"
#include "image/ImageLoader.h"
#include "platform/windows/Application.h"
#include "platform/windows/Display.h"
#include "platform/windows/Keyboard.h"
#include "platform/events/EventLoop.h"

#include <algorithm>

namespace vantrel {

using namespace platform;

namespace {

std::uint32_t now() { return EventLoop::current().now(); }

// The keyboard map's option that gives Ctrl+Alt+Keypad * the power to kill whichever program
// holds the keyboard grab, and Ctrl+Alt+Keypad / the power to break it.
constexpr const char* GrabBreakOption = "grab:break_actions";

bool keymapBreaksGrabs()
{
    const std::vector<std::string> options = Keyboard::mapOptions();
    return std::find(options.begin(), options.end(), GrabBreakOption) != options.end();
}

}

SaverWindow::SaverWindow(Window* parent, std::string title, const SaverContent& content)
    : SaverWindow(parent, std::move(title), content, Options{})
{
}

SaverWindow::SaverWindow(Window* parent, std::string title, const SaverContent& content, Options options)
    : SaverWindowBase(parent, std::move(title), options.host), content_(content),
      random_(options.random ? std::move(options.random) : std::make_unique<ClockSeededRandom>()),
      waitMessage_(options.waitMessage ? std::move(options.waitMessage) : [] { EventLoop::current().waitMessage(); }),
      idleTickInterval_(options.idleTickInterval), enabled_(content.enabledEffects()), dismissal_(content),
      tick_(*this, *random_, now)
{
}

SaverWindow::~SaverWindow()
{
    killTimer(AnimationTimer);
    // Contexts first, so none holds a bitmap or palette while it goes; then the frame buffers
    // of a computation still under way, the bitmaps (each once), the palette and the image.
    sourceDC_.reset();
    windowDC_.reset();
    generator_.reset();
    frameTable_ = FrameTable{};
    imagePalette_.reset();
    source_.reset();
    paletteBuffer_.reset();
}

void SaverWindow::describeClass(WindowClass& windowClass) const
{
    SaverWindowBase::describeClass(windowClass);
    // The class is registered before any tick has made the BackgroundBrush: the window erases
    // nothing itself, and the tick paints everything.
    windowClass.background.reset();
    windowClass.cursor = CursorShape::Invisible;
}

void SaverWindow::setupWindow()
{
    if (Application* app = Application::current())
        app->setShowCommand(ShowCommand::Show);
    random_->reseed();
    SaverWindowBase::setupWindow();

    paletteBuffer_ = PaletteBuffer::allocate();
    windowDC_.emplace(*this);
    sourceDC_ = DeviceContext::compatibleWith(*windowDC_);
    displayOver8Bits_ = Display::bitsPerPixel() > 8;

    imageMissing_ = !LoadImage();
    noEffectEnabled_ = enabled_.empty();
    // In a host's window the host owns input and locking; the keymap is looked at once.
    guardsPassword_ = !host() && dismissal_.isProtected();
    // A password is typed only into this screen: no other program may see a key meanwhile.
    WindowStyle style = this->style();
    style.holdsEveryInput = guardsPassword_;
    setStyle(style);
    grabBreakKeys_ = guardsPassword_ && keymapBreaksGrabs();
    imageTooLarge_ = !imageMissing_ && source_->isTooLarge();
    if (!imageMissing_ && !imageTooLarge_) {
        EffectFrameGenerator::Host& host = *this;
        generator_ = std::make_unique<EffectFrameGenerator>(*source_, frameTable_, enabled_, host);
        generator_->setPendingEffect(EffectKind::Twirl); // the first timer message starts the frames
    }
    // The screen takes the first paint's colour the moment the window shows.
    tick_.makeBackground(drawing());
    setBackdrop(windowDC_->resolve(tick_.backgroundBrush().color()));
    // The first tick draws the picture: it comes as soon as the window shows, not a period later.
    if (idleTickInterval_ == 0)
        setTimer(AnimationTimer, 1, FirstTimerMessage::AtOnce);
    // A host stacks its own window; the saver only fills it.
    if (!host())
        setTopmost(true);
}

bool SaverWindow::LoadImage()
{
    imageMissing_ = false;
    if (!paletteBuffer_) {
        loadProblem_ = ImageProblem::OutOfMemory;
        return false;
    }
    const SaverContent& s = content_;
    const std::string& path = s.useBuiltInImage() ? s.moduleFileName : s.selectedImagePath;
    const std::uint64_t start = s.useBuiltInImage() ? s.layout.imageTailOffset() : 0;
    LoadOutcome outcome = !s.useBuiltInImage() && !s.selectedImageBitmap.empty()
        ? ImageLoader::fromFileBytes(s.selectedImageBitmap, *paletteBuffer_)
        : ImageLoader::LoadImage(path, start, *paletteBuffer_);
    loadProblem_ = outcome.problem;
    if (!outcome.image)
        return false;
    source_ = std::move(outcome.image);
    imagePalette_ = paletteBuffer_->createPalette();
    RealizeImagePalette();
    bool drawn = true;
    // An image too large to prepare is never drawn either: it gets no bitmap, which for the
    // largest headers would take gigabytes.
    if (!source_->isTooLarge()) {
        auto bitmap = source_->makeBitmap();
        if (bitmap)
            frameTable_.setFrame(FrameTable::rowOf(EffectKind::Twirl), 1, frameTable_.adopt(std::move(*bitmap)));
        else {
            loadProblem_ = ImageProblem::CannotDraw;
            drawn = false;
        }
    }
    source_->applyCompressedMarker();
    return drawn;
}

void SaverWindow::RealizeImagePalette()
{
    if (!imagePalette_ || !windowDC_)
        return;
    windowDC_->selectPalette(&*imagePalette_, false);
    windowDC_->realizePalette();
}

LResult SaverWindow::windowProc(const Message& message)
{
    switch (message.id) {
    case DismissRequest:
        onDismissRequest();
        return 0;
    case WM_TIMER:
        if (message.wParam == AnimationTimer)
            onTimer();
        return 0;
    case WM_PALETTECHANGED:
        tick_.markPaletteDirty();
        return defaultProcessing(message);
    case WM_ACTIVATEAPP:
        return defaultProcessing(message);
    case WM_SIZE:
        onResized();
        return 0;
    case WM_DISPLAYCHANGE:
        defaultProcessing(message); // the base covers the desktop as it now is
        onResized();
        return 0;
    default:
        return SaverWindowBase::windowProc(message);
    }
}

void SaverWindow::onDismissRequest()
{
    // In a host's window the host owns input and locking: no prompt is ever the saver's.
    if (!host() && dismissal_.HandleDismissRequest(*this))
        post(WM_CLOSE);
}

bool SaverWindow::canClose() { return host() || dismissal_.permitsClose(); }

void SaverWindow::dismissalHook()
{
    // After a failed prompt: wipe the screen and ask again.
    if (!windowDC_ || !dismissal_.repromptPending())
        return;
    fillBackground();
    post(saverkit::DismissRequest);
    wiped();
}

void SaverWindow::keepPromptOnTop()
{
    if (!windowDC_ || !dismissal_.promptLostInput())
        return;
    bringToTop();
    fillBackground();
    if (Window* prompt = dismissal_.promptWindow())
        prompt->bringToTop();
    wiped();
}

void SaverWindow::wiped()
{
    tick_.screenChanged();
    // The warnings about the keyboard matter most while the prompt is up: they come back at
    // once, with whatever else the notices tell.
    PaintNotices();
}

void SaverWindow::onTimer()
{
    startOrComputeFrames();
    keepPromptOnTop();
    Tick();
}

void SaverWindow::startOrComputeFrames()
{
    if (!generator_)
        return;
    if (generator_->pendingEffect() != EffectKind::None)
        StartEffect(generator_->pendingEffect());
    else if (generator_->effectInProgress() != EffectKind::None)
        ComputeFrameChunk();
}

void SaverWindow::StartEffect(EffectKind n)
{
    if (imageTooLarge_ || imageMissing_ || !generator_)
        return;
    generator_->StartEffect(n);
}

void SaverWindow::ComputeFrameChunk()
{
    if (generator_)
        generator_->ComputeFrameChunk();
}

void SaverWindow::Tick()
{
    if (!windowDC_)
        return; // not set up
    dismissalHook();
    followKeyboard();
    const bool idleDriven = idleTickInterval_ > 0;
    if (idleDriven) {
        startOrComputeFrames();
        keepPromptOnTop();
    }

    const bool firstTick = !tick_.hasPainted();
    AnimationTick::Drawing drawing = this->drawing();
    const TickPlan plan = tick_.Tick(tickInputs(), drawing);
    if (firstTick && generator_)
        generator_->setBackground(tick_.background());
    if (plan.pendingEffect && generator_)
        generator_->setPendingEffect(*plan.pendingEffect);
    if (plan.timerPeriod && !idleDriven) {
        killTimer(AnimationTimer);
        setTimer(AnimationTimer, *plan.timerPeriod);
    }
    if (idleDriven)
        waitMessage_();
}

AnimationTick::Drawing SaverWindow::drawing()
{
    return {*windowDC_, *sourceDC_, frameTable_.playRow(), imagePalette_ ? &*imagePalette_ : nullptr,
        content_.backgroundColor, source_ && source_->bitCount() == 24};
}

void SaverWindow::onResized()
{
    // The surface was made anew at the new size: paint all of it again; the next tick keeps
    // the picture inside the new edges.
    if (!windowDC_)
        return;
    AnimationTick::Drawing drawing = this->drawing();
    tick_.repaint(tickInputs(), drawing);
}

void SaverWindow::followKeyboard()
{
    // A prompt up means a password is asked, whatever the settings said at the start.
    const bool watch = guardsPassword_ || (!host() && dismissal_.promptShowing());
    const bool elsewhere = watch && Keyboard::heldElsewhere();
    if (elsewhere == keyboardElsewhere_)
        return;
    keyboardElsewhere_ = elsewhere;
    // The notice comes or goes: the screen and the copy the sprite moves over are painted anew.
    AnimationTick::Drawing drawing = this->drawing();
    tick_.repaint(tickInputs(), drawing);
}

TickInputs SaverWindow::tickInputs() const
{
    TickInputs in;
    in.client = clientRect();
    if (const Bitmap* first = frameTable_.playRow()[0])
        in.imageSize = first->size();
    in.imageUnusable = imageMissing_ || imageTooLarge_;
    if (generator_) {
        in.framesReady = generator_->framesReady();
        in.playLength = generator_->playLength();
        in.frameNumber = generator_->frameNumber();
    }
    in.noEffectEnabled = noEffectEnabled_;
    in.enabled = enabled_;
    in.compressed = source_ && source_->isMarkedCompressed();
    return in;
}

Size SaverWindow::spriteSize() const
{
    const Bitmap* first = frameTable_.playRow()[0];
    const Size image = first ? first->size() : Size{};
    return {image.width + 2 * AnimationTick::Margin, image.height + 2 * AnimationTick::Margin};
}

NoticeFacts SaverWindow::noticeFacts() const
{
    NoticeFacts facts;
    facts.imageTooLarge = imageTooLarge_;
    facts.imageMissing = imageMissing_;
    if (source_) {
        facts.colourCount = source_->colourCount();
        facts.bitCount = source_->bitCount();
    }
    facts.displayOver8Bits = displayOver8Bits_;
    // A saver whose own picture cannot be read names its own file: an empty name tells nothing.
    facts.imagePath = content_.useBuiltInImage() ? content_.moduleFileName : content_.selectedImagePath;
    facts.keyboardHeldElsewhere = keyboardElsewhere_;
    facts.grabBreakKeys = grabBreakKeys_;
    return facts;
}

platform::Rect SaverWindow::PaintNotices()
{
    return windowDC_ ? Notices::PaintNotices(*windowDC_, noticeFacts()) : Rect{};
}

void SaverWindow::fillBackground()
{
    if (windowDC_)
        windowDC_->fillRect(clientRect(), tick_.backgroundBrush());
}

void SaverWindow::remakeImageBitmap()
{
    RealizeImagePalette();
    auto bitmap = source_->makeBitmap();
    if (!bitmap)
        return; // the one made at loading stays
    const int row = FrameTable::rowOf(EffectKind::Twirl);
    FrameTable::Handle old = frameTable_.frame(row, 1);
    FrameTable::Handle made = frameTable_.adopt(std::move(*bitmap));
    frameTable_.setFrame(row, 1, made);
    frameTable_.replace(old, made);
}

FrameTable::Handle SaverWindow::makeFrameBitmap(EffectKind effect, int frameNumber, const FrameBuffer& buffer)
{
    RealizeImagePalette();
    auto bitmap = Bitmap::fromDib(source_->info(), buffer.bits());
    if (!bitmap)
        return nullptr;
    // The frames are only ever copied from. One that moves the image's pixels about, as every
    // computed frame does, is kept as where each pixel comes from in the ImageBitmap; any other
    // of few colours at a byte a pixel.
    const auto image = frameTable_.shared(frameTable_.frame(FrameTable::rowOf(EffectKind::Twirl), 1));
    const FrameMap map(frameNumber, bitmap->width(), bitmap->height());
    const StoredRows order = source_->heightField() < 0 ? StoredRows::TopFirst : StoredRows::BottomFirst;
    if (!image || !bitmap->keepAsPicking(image, framePicking(effect, map, order)))
        bitmap->compact();
    return frameTable_.adopt(std::move(*bitmap));
}

void SaverWindow::yieldProcessor() { waitMessage_(); }

void SaverWindow::framesCompleted()
{
    // Each frame's way to the screen is made now, before the play starts, rather than at its
    // first showing in the middle of an effect. The play row only copies one of the effects' rows.
    if (windowDC_) {
        for (int row = FrameTable::rowOf(EffectKind::Twirl); row < FrameTable::PlayRow; ++row) {
            for (const FrameTable::Handle frame : frameTable_.row(row)) {
                if (frame)
                    windowDC_->prepareCopiesOf(*frame);
            }
        }
    }
    tick_.startPlaying(clientRect(), spriteSize());
    fillBackground();
    PaintNotices();
}

}
