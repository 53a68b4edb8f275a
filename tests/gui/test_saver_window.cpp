/*
 * Drives a saver window by hand and checks the pixels it leaves on its surface. A test sets up
 * `content`, `open` builds the window from it, and each `timer` call hands the window one
 * animation tick directly, so no real time passes. In the tests that play a picture, the first
 * tick draws it still, the next eight compute the frames, and later ticks play them. Expected
 * pictures come from the frame table, from a twin file or from a separate computation, and chance
 * is replaced by scripted numbers.
 */
#include "display/SaverWindow.h"
#include "image/ImageLoader.h"
#include "saverfile/SaverFileLayout.h"
#include "platform/windows/Display.h"
#include "password/PasswordCode.h"
#include "platform/dialogs/PromptDialog.h"
#include "platform/events/EventLoop.h"
#include "platform/testing/DialogDriver.h"
#include "saverfile/SaverContent.h"
#include "support/RunningMaster.h"
#include "support/ScriptedRandom.h"
#include "support/ScopedWindowsDirectory.h"
#include "support/TestSupport.h"
#include "unit/test_effect_support.h"
#include "unit/test_image_bmp.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

using namespace vantrel;
using platform::Bitmap;
using platform::Point;
using platform::PromptDialog;
using platform::pixelOf;

namespace {

using testsupport::ScriptedRandom;

class SaverWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EventLoop::current().reset();
        // The clock reads `now` from the fixture, so time stands still unless a test changes it.
        // TearDown must take this function out again, because the event loop outlives the fixture.
        platform::EventLoop::current().setClock([this] { return now; });
        ASSERT_TRUE(testsupport::startAsTheMaster(content));
    }
    void TearDown() override
    {
        // The window goes first: it still uses the loop and `content`, which are reset after it.
        window.reset();
        platform::EventLoop::current().reset();
        platform::EventLoop::current().setClock({});
        content = SaverContent{};
        // The environment belongs to the whole process, so a display depth set by one test would
        // reach the next.
        unsetenv("VANTREL_DISPLAY_BITS");
    }

    // Each call writes over the same image.bmp. The path counts from the next `open`.
    void useImage(const std::vector<std::uint8_t>& file)
    {
        testsupport::writeFile(dir / "image.bmp", file);
        useImage((dir / "image.bmp").string());
    }
    void useImage(const std::string& path)
    {
        content.selectedImagePath = path;
    }

    // Builds a window from the present `content` and `idleTickInterval`, so both must be set
    // before. A second call destroys the earlier window, which leaves references to it and to its
    // random numbers dangling. `waits` is not set back and keeps adding up.
    SaverWindow& open()
    {
        auto scripted = std::make_unique<ScriptedRandom>();
        // The window takes ownership below; the plain pointer lets a test change the script
        // afterwards, as long as that window lives.
        random = scripted.get();
        SaverWindow::Options options;
        options.random = std::move(scripted);
        options.waitMessage = [this] { ++waits; };
        options.idleTickInterval = idleTickInterval;
        window = std::make_unique<SaverWindow>(nullptr, "Vantrel", content, std::move(options));
        EXPECT_TRUE(window->create());
        return *window;
    }
    void timer() { window->windowProc({window.get(), platform::WM_TIMER, SaverWindow::AnimationTimer, 0}); }
    // The top-left corner of a centred picture. The window centres a box 4 pixels larger each way,
    // and the picture starts 2 pixels inside it. With a client 1024 wide and a picture 290 wide:
    // 512 - 294 / 2 + 2 = 367. Halving before subtracting matters for odd sizes, where the
    // rounding has to match the window's.
    Point centre(const Bitmap& image) const
    {
        const auto client = window->clientRect();
        return {client.right / 2 - (image.width() + 4) / 2 + 2, client.bottom / 2 - (image.height() + 4) / 2 + 2};
    }
    // The surface shows `image` with its top-left corner at `at`.
    ::testing::AssertionResult shows(const Bitmap& image, Point at)
    {
        // Stops at the first pixel that differs and names it in the picture's own coordinates. The
        // whole picture must lie on the surface.
        const Bitmap& surface = window->surface();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (surface.pixel(at.x + x, at.y + y) != image.pixel(x, y))
                    return ::testing::AssertionFailure() << "differs at " << x << ", " << y;
        return ::testing::AssertionSuccess();
    }
    // Pixels of the surface in a rectangle that are not `colour`.
    int otherThan(platform::Pixel colour, platform::Rect area)
    {
        // The right and bottom edges are excluded: {0, 10, 400, 26} covers rows 10 to 25, 6,400
        // pixels.
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                n += window->surface().pixel(x, y) != colour;
        return n;
    }
    const Bitmap& stillImage() const { return *window->frameTable().frame(1, 1); }
    // The screen's colour where nothing is drawn: the bottom-right corner.
    platform::Pixel screenBackground() const
    {
        // The edges of the client are exclusive, hence the 1 taken off. The answer holds just
        // while neither a notice nor the moving picture covers that corner.
        const auto client = window->clientRect();
        return window->surface().pixel(client.right - 1, client.bottom - 1);
    }
    // The palette entry nearest to the background colour, as the image's own table gives it.
    platform::Pixel nearestEntry(BackgroundColor c) const
    {
        // Works the colour out from the source image instead of reading it off the surface, so it
        // can serve as the expected value. It needs an open window whose image was loaded.
        auto palette = PaletteBuffer::allocate();
        ImageLoader::BuildImagePalette(*window->sourceImage(), *palette);
        const auto p = palette->createPalette();
        const auto colour = p->colorAt(p->nearestIndex(platform::rgb(c.red, c.green, c.blue)));
        return pixelOf(platform::redOf(colour), platform::greenOf(colour), platform::blueOf(colour));
    }

    // The window looks at this while it lives: a password stored after `open` counts at once.
    SaverContent content;
    std::int16_t idleTickInterval = 0;
    testsupport::TempDir dir;
    testsupport::ScopedWindowsDirectory windowsDir;
    std::uint32_t now = 100000;
    ScriptedRandom* random = nullptr;
    int waits = 0;
    // Declared last so that it is destroyed before the content, the folders and the clock value it
    // depends on.
    std::unique_ptr<SaverWindow> window;
};

}

TEST_F(SaverWindowTest, SetUpLoadsTheBuiltInPictureAndStartsTheTimer)
{
    SaverWindow& w = open();
    EXPECT_FALSE(w.imageMissing());
    EXPECT_FALSE(w.imageTooLarge());
    ASSERT_TRUE(w.sourceImage());
    EXPECT_EQ(w.sourceImage()->imageWidth(), 290);
    EXPECT_EQ(w.generator()->pendingEffect(), EffectKind::Twirl);
    EXPECT_TRUE(w.isTopmost());
    EXPECT_EQ(platform::EventLoop::current().timerPeriod(&w, SaverWindow::AnimationTimer), 16u);
    EXPECT_EQ(w.windowRect(), platform::Display::desktopRect());
}

TEST_F(SaverWindowTest, TheFirstTickIsDueAsSoonAsTheWindowIsUp)
{
    // The first tick draws the picture: it must not wait a timer period after the background.
    SaverWindow& w = open();
    // `Keep` leaves the message in the queue. As the clock does not move, a tick due one period
    // later could not turn up here.
    platform::Message next;
    ASSERT_TRUE(platform::EventLoop::current().peek(next, platform::PeekMode::Keep));
    EXPECT_EQ(next.target, &w);
    EXPECT_EQ(next.id, platform::WM_TIMER);
    EXPECT_EQ(next.wParam, SaverWindow::AnimationTimer);
}

TEST_F(SaverWindowTest, FirstTheCentredImageThenEightFramesThenPlaying)
{
    content.backgroundColor = {10, 20, 200};
    SaverWindow& w = open();
    timer();
    const Bitmap& image = stillImage();
    const auto background = screenBackground();
    // The built-in picture has a palette, so the requested colour appears as its nearest entry,
    // not exactly.
    EXPECT_EQ(background, nearestEntry(content.backgroundColor));
    EXPECT_TRUE(shows(image, centre(image)));
    EXPECT_EQ(w.generator()->effectInProgress(), EffectKind::Twirl);

    // While the frames are computed the image jumps to a new place on a fresh screen each time.
    for (int k = 2; k <= 8; ++k) {
        // The last two numbers become the new place of the box, and the picture sits 2 pixels
        // inside it. For k = 2 they are 14 and 22, so the picture is expected at 16, 24.
        random->script = {0, 0, 0, 7 * k, 11 * k};
        timer();
        EXPECT_EQ(w.generator()->frameNumber(), k + 1);
        EXPECT_TRUE(shows(image, {7 * k + 2, 11 * k + 2})) << "frame " << k;
        // A point inside the picture's first place must be background again, which shows that the
        // old picture was wiped and not just drawn over.
        EXPECT_EQ(window->surface().pixel(centre(image).x + 150, centre(image).y + 40), background);
    }
    // Seven ticks have computed a frame so far, with 40 waits each: 280. The first tick, which
    // just draws the still picture, adds none.
    EXPECT_EQ(waits, 7 * (78 / 2 + 1));
    timer(); // frame 9: all done, playing from the centre, one pixel to the left per tick
    ASSERT_TRUE(w.generator()->framesReady());
    // The row counts from 0 here, so index 2 is the third frame.
    const Bitmap& frame3 = *w.frameTable().playRow()[2];
    const Point c = centre(image);
    EXPECT_TRUE(shows(frame3, {c.x - 1, c.y}));
    // One still picture and frames 2 to 9 of three effects make 25 bitmaps. A row has 16 places,
    // so the later places reuse bitmaps and must not count as owned again.
    EXPECT_EQ(w.frameTable().ownedCount(), 1u + 3 * 8);
    timer();
    EXPECT_TRUE(shows(*w.frameTable().playRow()[3], {c.x - 2, c.y}));
}

TEST_F(SaverWindowTest, AMissingImageShowsOnlyTheBackgroundAndTheNotice)
{
    content.backgroundColor = {10, 200, 30};
    useImage((dir / "nowhere.bmp").string());
    SaverWindow& w = open();
    EXPECT_TRUE(w.imageMissing());
    EXPECT_EQ(w.loadProblem(), ImageProblem::CannotOpen);
    timer();
    const auto client = w.clientRect();
    // Without a picture there is no palette to round to, so the background is expected exactly as
    // set.
    const auto background = pixelOf(10, 200, 30);
    const platform::Rect notice{0, 10, 400, 26};
    EXPECT_GT(otherThan(background, notice), 1000) << "black text on white";
    EXPECT_EQ(otherThan(background, {0, 40, client.right, client.bottom}), 0);
    // A copy, since the ticks below would draw on the surface itself.
    const Bitmap before = w.surface();
    for (int i = 0; i < 20; ++i)
        timer();
    EXPECT_EQ(otherThan(background, {0, 40, client.right, client.bottom}), 0) << "nothing else is ever drawn";
    EXPECT_EQ(std::vector(before.data(), before.data() + before.width() * before.height()),
        std::vector(w.surface().data(), w.surface().data() + before.width() * before.height()));
}

// A saver whose own picture cannot be read names the file it read: its own.
TEST_F(SaverWindowTest, AnUnreadableOwnPictureNamesTheSaverFile)
{
    const auto master = testsupport::readFile(testsupport::masterPath());
    // The layout tells where the program part ends. Cutting the file there leaves a saver with no
    // picture behind it.
    const auto layout = SaverFileLayout::readFrom(testsupport::masterPath().string());
    ASSERT_TRUE(layout);
    const auto cut = dir / "cut-off.scr";
    testsupport::writeFile(cut, {master.begin(), master.begin() + std::ptrdiff_t(layout->executablePartSize)});
    // No image is selected, so the window turns to the saver file named here.
    content.moduleFileName = cut.string();
    SaverWindow& w = open();
    EXPECT_TRUE(w.imageMissing());
    const auto lines = Notices::linesFor(w.noticeFacts());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, " Can not find: " + cut.string());
}

TEST_F(SaverWindowTest, ATooLargeImageIsRefusedWithItsNotice)
{
    // 401 x 250 is 100,250 pixels, just over the limit; the 400 x 250 picture further down is
    // exactly 100,000 and still accepted.
    useImage(bmptest::makeBmp(bmptest::recipe(401, 250, 8)));
    SaverWindow& w = open();
    EXPECT_FALSE(w.imageMissing());
    EXPECT_TRUE(w.imageTooLarge());
    // No generator exists for a refused picture, so anything that asks for one must allow for
    // null. The tick below has to manage without it.
    EXPECT_EQ(w.generator(), nullptr);
    timer();
    const auto background = screenBackground();
    EXPECT_GT(otherThan(background, {0, 10, 400, 26}), 1000);
    EXPECT_EQ(otherThan(background, {0, 40, w.clientRect().right, w.clientRect().bottom}), 0);

    // From the next `open` on, `w` refers to a window that is gone; use `accepted` instead.
    useImage(bmptest::makeBmp(bmptest::recipe(400, 250, 8)));
    SaverWindow& accepted = open();
    EXPECT_FALSE(accepted.imageTooLarge());
    EXPECT_NE(accepted.generator(), nullptr);
}

TEST_F(SaverWindowTest, ACompressedImageIsShownCorrectlyAndNeverPlayed)
{
    SKIP_WITHOUT_CORPUS();
    const auto root = testsupport::bmpsuiteDir();
    auto palette = PaletteBuffer::allocate();
    // The same picture stored uncompressed gives the expected pixels without relying on the
    // decoding of the compressed one.
    const auto plain = ImageLoader::LoadImage((root / "g" / "pal8.bmp").string(), 0, *palette).image->makeBitmap();
    ASSERT_TRUE(plain);
    useImage((root / "g" / "pal8rle.bmp").string());
    SaverWindow& w = open();
    ASSERT_FALSE(w.imageMissing());
    // A compressed picture carries this marker where others have their number of colours.
    EXPECT_EQ(w.sourceImage()->colourCount(), SourceImage::CompressedMarker);
    for (int i = 0; i < 9; ++i)
        timer();
    ASSERT_TRUE(w.generator()->framesReady());
    const Point c = centre(*plain);
    // The ninth tick has already moved the picture one pixel, so tick 1 here finds it two to the
    // left. Forty ticks are more than two rounds of 16 frames, so an effect frame anywhere in the
    // row would show up as a difference.
    for (int i = 1; i <= 40; ++i) {
        timer();
        EXPECT_TRUE(shows(*plain, {c.x - 1 - i, c.y})) << "tick " << i;
    }
    const auto background = screenBackground();
    // This notice has its own strip, rows 30 to 45, below the one for missing and too large
    // pictures.
    EXPECT_GT(otherThan(background, {0, 30, 400, 46}), 1000) << "the compressed notice";
}

TEST_F(SaverWindowTest, ComputedFramesAreKeptAsPickingsAndReadAsTheirFrameBuffersMakeThem)
{
    struct Case {
        const char* name;
        bmptest::BmpRecipe recipe;
    };
    bmptest::BmpRecipe trueColour = bmptest::recipe(61, 37, 24);
    // Colours change with both x and y, so a pixel fetched from the wrong place is noticed. The
    // largest values are 60 * 4 = 240 and 36 * 6 = 216, so each stays within its byte.
    trueColour.pixel = [](int x, int y) { return std::uint32_t((x * 4) << 16 | (y * 6) << 8 | ((x ^ y) & 0xFF)); };
    bmptest::BmpRecipe indexed = bmptest::recipe(40, 33, 8);
    indexed.pixel = [](int x, int y) { return std::uint32_t((x * 7 + y * 3) % 256); };
    // The sizes are odd on purpose where rows get awkward: 23 pixels of 4 bits fill 11 and a half
    // bytes, which are padded to 12.
    const Case cases[] = {
        {"24 bits", trueColour},
        {"8 bits", indexed},
        {"4 bits, odd width", bmptest::recipe(23, 18, 4)},
    };
    content.backgroundColor = {10, 200, 30};
    for (const Case& c : cases) {
        const auto file = bmptest::makeBmp(c.recipe);
        useImage(file);
        SaverWindow& w = open();
        for (int i = 0; i < 9; ++i)
            timer();
        ASSERT_TRUE(w.generator()->framesReady()) << c.name;
        for (int i = 0; i < 20; ++i)
            timer(); // playing copies the frames and leaves them as they are kept

        // The same frames computed apart, each converted from its frame buffer as it stands.
        effecttest::Harness made(file, EffectSet::all(), w.animation().background());
        // The harness is given the background the window really uses, since the colour asked for
        // may have been rounded to the palette and the frames' edges would then differ.
        made.computeAll();
        const std::size_t header = made.source->headerSize();
        for (const EffectKind e : {EffectKind::Twirl, EffectKind::Flip, EffectKind::Invert}) {
            // Frame 1 is left out: it is the still picture, not a computed frame.
            for (int k = 2; k <= 9; ++k) {
                const auto& block = made.frame(e, k);
                // A frame buffer holds its header first and the pixels straight after, so it is
                // split at the header size.
                const auto expected = Bitmap::fromDib(std::span(block).first(header), std::span(block).subspan(header));
                ASSERT_TRUE(expected);
                const Bitmap* frame = w.frameTable().frame(FrameTable::rowOf(e), k);
                ASSERT_TRUE(frame);
                EXPECT_TRUE(frame->isPicking()) << c.name << ", effect " << int(e) << ", frame " << k;

                // Filled with a colour of its own first, so that a pixel the copying leaves out
                // does not pass for a right one.
                Bitmap copied(frame->width(), frame->height(), pixelOf(1, 2, 3));
                copied.copyFrom(*frame, frame->rect(), {0, 0});
                // The second way of reading, through `data`, goes through a copy so that the frame
                // in the table stays as it is kept.
                Bitmap looked = *frame;
                for (const Bitmap* read : {&copied, &looked})
                    EXPECT_TRUE(std::equal(expected->data(), expected->data() + expected->width() * expected->height(), read->data()))
                        << c.name << ", effect " << int(e) << ", frame " << k;
            }
        }
    }
}

TEST_F(SaverWindowTest, TheTrueColourNoticeOnlyOnDisplaysOfEightBits)
{
    useImage(bmptest::makeBmp(bmptest::recipe(20, 10, 24)));
    for (const char* bits : {"8", "32"}) {
        // The depth is set before `open`, and a new window is made for each value.
        setenv("VANTREL_DISPLAY_BITS", bits, 1);
        SaverWindow& w = open();
        timer();
        // The default background, as this test sets none. A 24-bit picture brings no palette to
        // round it to.
        const auto background = pixelOf(192, 192, 192);
        const int marked = otherThan(background, {0, 30, 400, 46});
        if (std::string(bits) == "8")
            EXPECT_GT(marked, 1000);
        else
            EXPECT_EQ(marked, 0);
        EXPECT_EQ(w.displayOver8Bits(), std::string(bits) != "8");
    }
}

TEST_F(SaverWindowTest, WithEveryEffectOffTheStillImageIsOwnedOnce)
{
    content.twirlImage = content.flipImage = content.invertImage = false;
    SaverWindow& w = open();
    EXPECT_TRUE(w.noEffectEnabled());
    // Taken before the ticks as the starting point for the distance checked at the end.
    const Point c = centre(stillImage());
    for (int i = 0; i < 12; ++i)
        timer();
    ASSERT_TRUE(w.generator()->framesReady());
    EXPECT_EQ(w.frameTable().ownedCount(), 1u);
    // Compares addresses, not pixels: equal copies in the 16 places would fail.
    for (int k = 1; k <= 16; ++k)
        EXPECT_EQ(w.frameTable().playRow()[std::size_t(k - 1)], &stillImage());
    // The ninth tick finishes the frames and makes the first move; ticks 10 to 12 make three more,
    // 4 pixels in all.
    EXPECT_TRUE(shows(stillImage(), {c.x - 4, c.y})) << "moving left since the frames were done";
    window.reset(); // every distinct bitmap goes once (the sanitizer build checks)
}

TEST_F(SaverWindowTest, DismissingClosesUnlessAPasswordIsOwed)
{
    SaverWindow& w = open();
    // The request just posts a close message, which stays undispatched here, so the same window
    // can be used for the second half.
    w.windowProc({&w, saverkit::SaverWindowBase::DismissRequest, 0, 0});
    platform::Message next;
    ASSERT_TRUE(platform::EventLoop::current().peek(next));
    EXPECT_EQ(next.id, platform::WM_CLOSE);

    EXPECT_TRUE(w.canClose());
    // The stored code makes the password owed at once, with no new window.
    content.storedPasswordCode = EncodePassword("abc");
    EXPECT_FALSE(w.canClose());
    // The right password at the prompt is what accepts it.
    platform::DialogDriver::onNextOpen([](platform::Dialog& d) {
        platform::DialogDriver driver(d);
        driver.type(PromptDialog::EntryId, "abc");
        driver.key(platform::DialogDriver::Key::Enter);
    });
    // The prompt opens and is answered inside this call, so the answer has to be registered
    // beforehand and the result can be checked on the next line.
    w.windowProc({&w, saverkit::SaverWindowBase::DismissRequest, 0, 0});
    EXPECT_TRUE(w.dismissal().passwordAccepted());
    // The code is still stored; having accepted the password is what now lets the window close.
    EXPECT_TRUE(w.canClose());
}

TEST_F(SaverWindowTest, OnlyAScreenGuardingAPasswordKeepsEveryInputFromOthers)
{
    for (const bool owed : {false, true}) {
        SCOPED_TRACE(owed ? "password owed" : "no password");
        // Set before `open`, because the style is checked on a newly made window in each round.
        content.storedPasswordCode = owed ? EncodePassword("abc") : std::string();
        const SaverWindow& w = open();
        EXPECT_TRUE(w.style().saverScreen);
        EXPECT_EQ(w.style().holdsEveryInput, owed);
        window.reset();
    }
}

TEST_F(SaverWindowTest, APaletteChangeRealizesThePaletteAtTheNextTick)
{
    SaverWindow& w = open();
    // Brings the palette to its settled state first, so that the change below is the sole cause of
    // the flag.
    timer();
    EXPECT_FALSE(w.animation().paletteDirty());
    // The message does no more than mark the palette; the work is left to the next tick.
    w.windowProc({&w, platform::WM_PALETTECHANGED, 0, 0});
    EXPECT_TRUE(w.animation().paletteDirty());
    timer();
    EXPECT_FALSE(w.animation().paletteDirty());
}

TEST_F(SaverWindowTest, EveryCorpusImageRunsThroughItsFrames)
{
    SKIP_WITHOUT_CORPUS();
    int shown = 0;
    for (const char* folder : {"g", "q", "b"}) {
        for (const auto& entry : std::filesystem::directory_iterator(testsupport::bmpsuiteDir() / folder)) {
            useImage(entry.path().string());
            SaverWindow& w = open();
            // The ticks run before the check for refused pictures, so windows without frames must
            // get through them too.
            for (int i = 0; i < 12; ++i)
                timer();
            if (w.imageMissing() || w.imageTooLarge())
                continue;
            ++shown;
            EXPECT_TRUE(w.generator()->framesReady()) << entry.path();
        }
    }
    // Refused pictures are skipped above, so without a lower limit the test would pass even if
    // none loaded.
    EXPECT_GT(shown, 40);
}

TEST_F(SaverWindowTest, IdleDrivenTicksComputeTheFramesThemselves)
{
    // Must be set before `open`, which copies it into the options. Any window opened with 0 is
    // driven by the timer instead.
    idleTickInterval = 2;
    SaverWindow& w = open();
    EXPECT_FALSE(platform::EventLoop::current().hasTimer(&w, SaverWindow::AnimationTimer));
    for (int i = 0; i < 9; ++i)
        w.Tick();
    EXPECT_TRUE(w.generator()->framesReady());
    // Eight computed frames with 40 waits each, and one wait at the end of each of nine ticks: 320
    // + 9 = 329.
    EXPECT_EQ(waits, 8 * (78 / 2 + 1) + 9) << "the rows of steps, and the end of every tick";
    random->script = {0, 0, 1, 1, 29}; // may pick an effect: the timer is still never set
    for (int i = 0; i < 20; ++i)
        w.Tick();
    EXPECT_FALSE(platform::EventLoop::current().hasTimer(&w, SaverWindow::AnimationTimer));
}

TEST_F(SaverWindowTest, APickedEffectSetsTheTimerRateAndPlaysAtTheNextMessage)
{
    SaverWindow& w = open();
    for (int i = 0; i < 9; ++i)
        timer();
    ASSERT_TRUE(w.generator()->framesReady());
    // The script is loaded just when the frame index is back at 1, because the tick after that
    // makes the pick. It has to be in place right before that tick.
    while (w.animation().frameIndex() != 1)
        timer();
    // Keep playing (random 3 = 0), pick (random 5 = 1) Flip (random 3 = 1) at 30 ms.
    random->script = {0, 0, 1, 1, 29};
    timer();
    EXPECT_EQ(w.generator()->pendingEffect(), EffectKind::Flip);
    // The script's 29 stands for 30 ms, as the delay counts from 1. Timers run in steps of 16 ms,
    // so 30 is rounded up to 32.
    EXPECT_EQ(platform::EventLoop::current().timerPeriod(&w, SaverWindow::AnimationTimer), 32u) << "30 ms in 16 ms ticks";
    // The pick was just noted as pending; this tick takes it up, clears the note and switches
    // playing to row 2, the one for Flip.
    timer();
    EXPECT_EQ(w.generator()->pendingEffect(), EffectKind::None);
    EXPECT_EQ(w.frameTable().playRow(), w.frameTable().row(2));
}
