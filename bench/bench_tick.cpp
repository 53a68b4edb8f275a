// One animation tick while an effect plays: a 400 x 250 image (a 404 x 254 sprite) moving on a
// 1920 x 1080 screen, decisions and drawing; with the argument 1 the frames are compact (200
// colours, a byte a pixel), as a saver of a picture of 256 colours or fewer kept them; with 2
// they are Invert's frames kept as pickings of a picture of many colours, as the saver keeps
// every computed frame.

#include "display/AnimationTick.h"
#include "core/ClockSeededRandom.h"
#include "platform/windows/Window.h"
#include "picked_frame.h"
#include "support/QuietHost.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace vantrel;

namespace {

using testsupport::QuietHost;

void tick(benchmark::State& state)
{
    // A window that is never shown: its device context draws into its surface alone.
    platform::Window window(nullptr, "bench");
    window.moveWindow({0, 0, 1920, 1080}, false);
    platform::DeviceContext windowDC(window);
    auto sourceDC = platform::DeviceContext::compatibleWith(windowDC);

    std::vector<platform::Bitmap> frames;
    for (int k = 0; k < 9; ++k)
        frames.emplace_back(400, 250, platform::pixelOf(std::uint8_t(20 * k), 100, 200));
    if (state.range(0) == 1) {
        for (platform::Bitmap& frame : frames) {
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    frame.setPixel(x, y, platform::pixelOf(std::uint8_t((x + y) % 200), 100, 200));
            frame.compact();
        }
    }
    if (state.range(0) == 2) {
        auto image = std::make_shared<platform::Bitmap>(400, 250);
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                image->setPixel(x, y, platform::pixelOf(std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)));
        frames[0] = *image;
        for (int k = 1; k < 9; ++k) {
            platform::Picking picking = benchsupport::invertPicking(*image, k + 1);
            frames[std::size_t(k)] = benchsupport::pixelsOf(*image, picking);
            if (!frames[std::size_t(k)].keepAsPicking(image, std::move(picking))) {
                state.SkipWithError("a frame is not its own picking");
                return;
            }
        }
    }
    FrameTable::Row playRow{};
    for (int k = 1; k <= 16; ++k)
        playRow[std::size_t(k - 1)] = &frames[std::size_t(k <= 9 ? k - 1 : 17 - k)];

    QuietHost host;
    ClockSeededRandom random;
    std::uint32_t now = 0;
    AnimationTick animation(host, random, [&now] { return now; });
    AnimationTick::Drawing drawing{windowDC, sourceDC, playRow, nullptr, BackgroundColor{}, false};
    TickInputs in;
    in.client = window.clientRect();
    in.imageSize = {400, 250};
    in.framesReady = true;
    in.playLength = 16;
    in.frameNumber = 10;
    in.enabled = EffectSet::all();
    animation.Tick(in, drawing); // the first paint
    animation.startPlaying(in.client, {404, 254});
    for (auto _ : state) {
        ++now;
        benchmark::DoNotOptimize(animation.Tick(in, drawing));
        window.takeDirty();
    }
}

}

// Goal: under 0.2 ms a tick.
BENCHMARK(tick)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
