#include "platform/x11/PixelConverter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using platform::PixelConverter;
using platform::PixelLayout;

// On a display of fewer bits each tick converts the rectangle it changed: about a sprite,
// 404 x 254 for the largest picture the saver moves.
constexpr int Width = 404;
constexpr int Height = 254;

PixelLayout layoutFor(int depth)
{
    PixelLayout layout;
    layout.depth = depth;
    layout.bitsPerPixel = depth;
    if (depth == 16) {
        layout.redMask = 0xF800;
        layout.greenMask = 0x07E0;
        layout.blueMask = 0x001F;
        return layout;
    }
    layout.indexed = true;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                layout.cells.push_back({std::uint32_t(layout.cells.size()), std::uint8_t(r * 51), std::uint8_t(g * 51),
                    std::uint8_t(b * 51)});
    return layout;
}

void BM_ConvertSprite(benchmark::State& state)
{
    const PixelConverter convert(layoutFor(int(state.range(0))));
    std::vector<platform::Pixel> pixels(std::size_t(Width) * Height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    std::vector<std::uint8_t> out(convert.rowBytes(Width) * Height);
    for (auto _ : state) {
        for (int y = 0; y < Height; ++y)
            convert.convertRow(&pixels[std::size_t(y) * Width], Width, &out[convert.rowBytes(Width) * std::size_t(y)]);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ConvertSprite)->Arg(16)->Arg(8)->Unit(benchmark::kMicrosecond);

// Made once per window (and again when the background changes) on an indexed display.
void BM_IndexedTable(benchmark::State& state)
{
    const PixelLayout layout = layoutFor(8);
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelConverter(layout));
}
BENCHMARK(BM_IndexedTable)->Unit(benchmark::kMillisecond);

}
