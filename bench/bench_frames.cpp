// Computing the effect frames: all eight frames of all three effects for a few image sizes,
// and how that compares with copying the same frame bytes with memcpy.

#include "effects/EffectFrameGenerator.h"
#include "image/ImageLoader.h"
#include "platform/drawing/BmpFormat.h"
#include "support/QuietHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

using namespace vantrel;

namespace {

// A bitmap file of the given size with every pixel different from its neighbours.
std::vector<std::uint8_t> bitmapFile(int width, int height, int bits)
{
    // Only depths up to 8 bits carry a colour table: 256 entries at 8 bits, 16 at 4, none at 24.
    const int colours = bits <= 8 ? 1 << bits : 0;
    using platform::BmpFormat;
    const std::size_t stride = BmpFormat::rowStride(std::size_t(width), unsigned(bits));
    const std::size_t table = BmpFormat::FileHeaderSize + BmpFormat::PlainInfoHeaderSize;
    const std::size_t offset = table + 4 * std::size_t(colours);
    std::vector<std::uint8_t> file(offset + stride * std::size_t(height));
    const auto fileHeader = BmpFormat::fileHeader(std::uint32_t(file.size()), std::uint32_t(offset));
    std::copy(fileHeader.begin(), fileHeader.end(), file.begin());
    platform::BitmapInfoHeader info;
    info.size = BmpFormat::PlainInfoHeaderSize;
    info.width = width;
    info.height = height;
    info.bitCount = std::uint16_t(bits);
    BmpFormat::writePlainInfoHeader(std::span(file).subspan(BmpFormat::FileHeaderSize), info);
    for (int i = 0; i < colours; ++i) {
        // Spreads the greys over the range: with 16 colours the step is 16, so entry 15 is
        // 0xF0F0F0. The fourth byte stays 0.
        const std::uint32_t grey = std::uint32_t(i * 0x010101 * (256 / colours));
        for (int b = 0; b < 4; ++b)
            file[table + 4 * std::size_t(i) + b] = std::uint8_t(grey >> (8 * b));
    }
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
    // Building the vectors writes every byte, so the first touch of their memory stays out of the
    // timed copies.
    std::vector<std::uint8_t> from(frameBytes, 1), to(frameBytes);
    double generating = 0, copying = 0;
    for (auto _ : state) {
        // The time includes making the table and the generator; their destructors run after the
        // last clock reading.
        const auto start = std::chrono::steady_clock::now();
        FrameTable table;
        table.setFrame(1, 1, &still);
        EffectFrameGenerator generator(source, table, EffectSet::all(), host);
        // Only Twirl is started by hand. The loop counts nothing: it depends on the generator
        // reaching None by itself, and would not end otherwise.
        generator.StartEffect(EffectKind::Twirl);
        while (generator.effectInProgress() != EffectKind::None)
            generator.ComputeFrameChunk();
        const auto generated = std::chrono::steady_clock::now();
        // 24 is 8 frames of 3 effects. The two barriers keep the compiler from dropping identical
        // copies whose result nothing reads.
        for (int i = 0; i < 24; ++i) {
            std::memcpy(to.data(), from.data(), frameBytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
        const auto copied = std::chrono::steady_clock::now();
        const double g = std::chrono::duration<double>(generated - start).count();
        generating += g;
        copying += std::chrono::duration<double>(copied - generated).count();
        // Only generating counts as the iteration's time, which is why the registrations below
        // need UseManualTime; the copies enter vs_memcpy alone.
        state.SetIterationTime(g);
    }
    // Divided by 8, not 24, so the figure is one frame in all three effects together: 4 ms an
    // iteration gives 0.5.
    state.counters["ms_per_frame"] = generating / double(state.iterations()) / 8 * 1e3;
    state.counters["vs_memcpy"] = copying > 0 ? generating / copying : 0;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 24 * std::int64_t(frameBytes));
}

}

// Goal: one frame of a 100000-pixel image, all three effects, under 0.5 ms (ms_per_frame).
BENCHMARK_CAPTURE(allFrames, 8bit_400x250, 400, 250, 8)->UseManualTime()->Unit(benchmark::kMillisecond);
// 290 pixels at 4 bits fill 145 bytes, padded to 148: of the three cases, the one with padded
// rows.
BENCHMARK_CAPTURE(allFrames, 4bit_290x78, 290, 78, 4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(allFrames, 24bit_400x250, 400, 250, 24)->UseManualTime()->Unit(benchmark::kMillisecond);
