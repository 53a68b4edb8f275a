// Computing the effect frames: all eight frames of all three effects for a few image sizes,
// and how that compares with copying the same frame bytes with memcpy.

#include "effects/EffectFrameGenerator.h"
#include "image/ImageLoader.h"
#include "support/QuietHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

using namespace vantrel;

namespace {

// A bitmap file of the given size with every pixel different from its neighbours.
std::vector<std::uint8_t> bitmapFile(int width, int height, int bits)
{
    const int colours = bits <= 8 ? 1 << bits : 0;
    const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
    const std::size_t offset = 14 + 40 + 4 * std::size_t(colours);
    std::vector<std::uint8_t> file(offset + stride * std::size_t(height));
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = std::uint8_t(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, std::uint32_t(file.size()));
    put32(10, std::uint32_t(offset));
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    file[26] = 1;
    file[28] = std::uint8_t(bits);
    for (int i = 0; i < colours; ++i)
        put32(54 + 4 * std::size_t(i), std::uint32_t(i * 0x010101 * (256 / colours)));
    for (std::size_t i = offset; i < file.size(); ++i)
        file[i] = std::uint8_t(i * 31 + i / stride);
    return file;
}

using testsupport::QuietHost;

void allFrames(benchmark::State& state, int width, int height, int bits)
{
    auto palette = PaletteBuffer::allocate();
    auto outcome = ImageLoader::fromFileBytes(bitmapFile(width, height, bits), *palette);
    if (!outcome.image) {
        state.SkipWithError("the image does not load");
        return;
    }
    const SourceImage& source = *outcome.image;
    platform::Bitmap still(width, height);
    QuietHost host;

    // The bytes the frames hold: the rows of 8 frames of 3 effects.
    const std::size_t frameBytes = std::size_t(source.rowStride()) * source.imageHeight();
    std::vector<std::uint8_t> from(frameBytes, 1), to(frameBytes);
    double generating = 0, copying = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FrameTable table;
        table.setFrame(1, 1, &still);
        EffectFrameGenerator generator(source, table, EffectSet::all(), host);
        generator.StartEffect(EffectKind::Twirl);
        while (generator.effectInProgress() != EffectKind::None)
            generator.ComputeFrameChunk();
        const auto generated = std::chrono::steady_clock::now();
        for (int i = 0; i < 24; ++i) {
            std::memcpy(to.data(), from.data(), frameBytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
        const auto copied = std::chrono::steady_clock::now();
        const double g = std::chrono::duration<double>(generated - start).count();
        generating += g;
        copying += std::chrono::duration<double>(copied - generated).count();
        state.SetIterationTime(g);
    }
    state.counters["ms_per_frame"] = generating / double(state.iterations()) / 8 * 1e3;
    state.counters["vs_memcpy"] = copying > 0 ? generating / copying : 0;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 24 * std::int64_t(frameBytes));
}

}

// Goal: one frame of a 100000-pixel image, all three effects, under 0.5 ms (ms_per_frame).
BENCHMARK_CAPTURE(allFrames, 8bit_400x250, 400, 250, 8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(allFrames, 4bit_290x78, 290, 78, 4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(allFrames, 24bit_400x250, 400, 250, 24)->UseManualTime()->Unit(benchmark::kMillisecond);
