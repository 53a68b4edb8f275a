#include "platform/drawing/Bitmap.h"
#include "platform/drawing/BmpFormat.h"
#include "platform/drawing/DeviceContext.h"
#include "picked_frame.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The saver makes a device bitmap of each effect frame from its pixel data: 100000 pixels
// (400 x 250, the largest image it shows) in the depths the effects turn.
constexpr int FrameWidth = 400;
constexpr int FrameHeight = 250;

std::vector<std::uint8_t> frameInfo(std::uint16_t bitCount)
{
    std::vector<std::uint8_t> info(40, 0);
    auto put32 = [&info](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            info[at + i] = std::uint8_t(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, FrameWidth);
    put32(8, FrameHeight);
    info[12] = 1;
    info[14] = std::uint8_t(bitCount);
    if (bitCount <= 8) {
        for (int i = 0; i < (1 << bitCount); ++i)
            info.insert(info.end(), {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7), 0});
    }
    return info;
}

std::vector<std::uint8_t> frameBits(std::uint16_t bitCount)
{
    const std::size_t stride = platform::BmpFormat::rowStride(std::size_t(FrameWidth), bitCount);
    std::vector<std::uint8_t> bits(stride * FrameHeight);
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = std::uint8_t(i * 31 + i / 7);
    return bits;
}

void BM_FrameFromDib(benchmark::State& state)
{
    const auto bitCount = std::uint16_t(state.range(0));
    const auto info = frameInfo(bitCount);
    const auto bits = frameBits(bitCount);
    for (auto _ : state) {
        auto bitmap = platform::Bitmap::fromDib(info, bits);
        benchmark::DoNotOptimize(bitmap);
    }
    state.SetItemsProcessed(state.iterations() * FrameWidth * FrameHeight);
}
BENCHMARK(BM_FrameFromDib)->Arg(4)->Arg(8)->Arg(24);

// Keeping a made frame compact, as the saver does (a 24-bit frame of many colours stays as it is).
void BM_FrameCompact(benchmark::State& state)
{
    const auto bitCount = std::uint16_t(state.range(0));
    const auto made = platform::Bitmap::fromDib(frameInfo(bitCount), frameBits(bitCount));
    for (auto _ : state) {
        state.PauseTiming();
        platform::Bitmap frame = *made;
        state.ResumeTiming();
        frame.compact();
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations() * FrameWidth * FrameHeight);
}
BENCHMARK(BM_FrameCompact)->Arg(4)->Arg(8)->Arg(24);

// Keeping a made frame as a picking of the still image, as the saver keeps every computed frame:
// one pass that checks each pixel against its pick.
void BM_FrameKeepAsPicking(benchmark::State& state)
{
    const auto image = std::make_shared<const platform::Bitmap>(*platform::Bitmap::fromDib(frameInfo(24), frameBits(24)));
    const platform::Picking picking = benchsupport::invertPicking(*image, 5);
    const platform::Bitmap made = benchsupport::pixelsOf(*image, picking);
    for (auto _ : state) {
        state.PauseTiming();
        platform::Bitmap frame = made;
        platform::Picking tables = picking;
        state.ResumeTiming();
        if (!frame.keepAsPicking(image, std::move(tables))) {
            state.SkipWithError("the frame is not its own picking");
            return;
        }
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations() * FrameWidth * FrameHeight);
}
BENCHMARK(BM_FrameKeepAsPicking);

// One tick's three sprite-sized block copies.
void BM_SpriteCopies(benchmark::State& state)
{
    platform::Bitmap screen(1920, 1080), canvas(FrameWidth + 4, FrameHeight + 4), frame(FrameWidth, FrameHeight);
    platform::Bitmap screenCopy(1920, 1080);
    auto window = platform::DeviceContext::memory();
    window.selectBitmap(&screen);
    auto source = platform::DeviceContext::memory();
    auto sprite = platform::DeviceContext::memory();
    sprite.selectBitmap(&canvas);
    int x = 0;
    for (auto _ : state) {
        x = (x + 1) % 1000;
        source.selectBitmap(&screenCopy);
        sprite.bitBlt(0, 0, canvas.width(), canvas.height(), source, x, 100);
        source.selectBitmap(&frame);
        sprite.bitBlt(2, 2, frame.width(), frame.height(), source, 0, 0);
        window.bitBlt(x, 100, canvas.width(), canvas.height(), sprite, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpriteCopies);

}
