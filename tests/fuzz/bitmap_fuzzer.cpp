// Feeds arbitrary bytes to the image loader as a bitmap file, then does with the result what the
// saver window does: makes the device bitmap of the picture and, for a picture small enough,
// computes every effect frame and makes a device bitmap of each. The maker's check for a bitmap
// cut short walks the same bytes first.

#include "effects/EffectFrameGenerator.h"
#include "image/BitmapCompleteness.h"
#include "image/ImageLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The saver window's side of the frame computation, without a window.
class Host : public vantrel::EffectFrameGenerator::Host {
public:
    Host(const vantrel::SourceImage& source, vantrel::FrameTable& table) : source_(source), table_(table) {}

    void remakeImageBitmap() override
    {
        if (auto bitmap = source_.makeBitmap())
            table_.setFrame(vantrel::FrameTable::rowOf(vantrel::EffectKind::Twirl), 1, table_.adopt(std::move(*bitmap)));
    }
    vantrel::FrameTable::Handle makeFrameBitmap(vantrel::EffectKind, int, const vantrel::FrameBuffer& buffer) override
    {
        auto bitmap = platform::Bitmap::fromDib(source_.info(), buffer.bits());
        return bitmap ? table_.adopt(std::move(*bitmap)) : nullptr;
    }
    void yieldProcessor() override {}
    void framesCompleted() override { completed = true; }

    bool completed = false;

private:
    const vantrel::SourceImage& source_;
    vantrel::FrameTable& table_;
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Whole files, and files said to go on past the bytes given.
    require(vantrel::BitmapCompleteness::missingPart(std::span(data, size), size).size() < 1000);
    require(vantrel::BitmapCompleteness::missingPart(std::span(data, size), std::uint64_t(size) * 3 + 7).size() < 1000);

    auto palette = vantrel::PaletteBuffer::allocate();
    require(palette.has_value());
    auto outcome = vantrel::ImageLoader::fromFileBytes(std::span(data, size), *palette);
    if (!outcome.image)
        return 0;
    vantrel::SourceImage& source = *outcome.image;
    source.applyCompressedMarker();

    vantrel::FrameTable table;
    auto bitmap = source.makeBitmap();
    if (!bitmap || source.isTooLarge())
        return 0;
    table.setFrame(vantrel::FrameTable::rowOf(vantrel::EffectKind::Twirl), 1, table.adopt(std::move(*bitmap)));

    Host host(source, table);
    vantrel::EffectFrameGenerator generator(source, table, vantrel::EffectSet::all(), host);
    generator.setBackground({std::uint16_t(size), {std::uint8_t(size), 0x80, 0xFF}});
    generator.StartEffect(vantrel::EffectKind::Twirl);
    for (int k = vantrel::EffectFrameGenerator::FirstComputedFrame; k <= vantrel::EffectFrameGenerator::LastComputedFrame
         && !generator.framesReady(); ++k)
        generator.ComputeFrameChunk();
    require(!generator.usesBuffers() || (generator.framesReady() && host.completed));
    generator.StartEffect(vantrel::EffectKind::Invert);
    return 0;
}
