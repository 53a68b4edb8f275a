/*
 * Builds what an effect generator needs from the bytes of an image file and runs it without a
 * window. The harness loads the source, puts a bitmap of its size into the frame table, and passes
 * source, table and host to the generator. Finished frames come back through the host, so a test
 * constructs a harness, calls computeAll, then looks frames up by effect and number.
 */
#pragma once

// A generator harness for the effect tests: a source image from bitmap bytes, a frame table
// with its ImageBitmap, and a host that keeps a copy of every finished frame buffer.

#include "effects/EffectFrameGenerator.h"
#include "image/ImageLoader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace effecttest {

using vantrel::EffectKind;

class RecordingHost : public vantrel::EffectFrameGenerator::Host {
public:
    explicit RecordingHost(vantrel::FrameTable& table) : table_(table) {}

    void remakeImageBitmap() override { ++remakes; }
    vantrel::FrameTable::Handle makeFrameBitmap(EffectKind effect, int frameNumber, const vantrel::FrameBuffer& buffer) override
    {
        const auto block = buffer.block();
        // The copy stays valid whatever becomes of the buffer after the call; a second frame with
        // the same key replaces the first.
        frames[{effect, frameNumber}] = std::vector<std::uint8_t>(block.begin(), block.end());
        return table_.adopt(platform::Bitmap(1, 1));
    }
    void yieldProcessor() override { ++yields; }
    void framesCompleted() override { ++completions; }

    std::map<std::pair<EffectKind, int>, std::vector<std::uint8_t>> frames;
    int remakes = 0;
    int yields = 0;
    int completions = 0;

private:
    vantrel::FrameTable& table_;
};

struct Harness {
    explicit Harness(const std::vector<std::uint8_t>& file, vantrel::EffectSet enabled = vantrel::EffectSet::all(),
        vantrel::FrameBackground background = {})
        : host(table)
    {
        auto palette = vantrel::PaletteBuffer::allocate();
        auto outcome = vantrel::ImageLoader::fromFileBytes(file, *palette);
        // An ASSERT macro cannot return from a constructor, so the failure is recorded and source
        // and generator stay null; computeAll must not follow.
        if (!outcome.image) {
            ADD_FAILURE() << "the test image does not load: " << vantrel::describe(outcome.problem);
            return;
        }
        source = std::make_unique<vantrel::SourceImage>(std::move(*outcome.image));
        source->applyCompressedMarker();
        imageBitmap = table.adopt(platform::Bitmap(source->imageWidth(), source->imageHeight()));
        table.setFrame(1, 1, imageBitmap);
        generator = std::make_unique<vantrel::EffectFrameGenerator>(*source, table, enabled, host);
        generator->setBackground(background);
    }

    // Starts the computation and runs it to the end, one frame per call.
    void computeAll(EffectKind starter = EffectKind::Twirl)
    {
        generator->StartEffect(starter);
        // Frames 2 to 9 take eight calls, and checking the number before each stops the run at a
        // skipped or repeated frame.
        for (int k = 2; k <= 9; ++k) {
            ASSERT_EQ(generator->frameNumber(), k);
            generator->ComputeFrameChunk();
        }
        ASSERT_TRUE(generator->framesReady());
    }

    const std::vector<std::uint8_t>& frame(EffectKind e, int k) const { return host.frames.at({e, k}); }

    // Declared before the host, whose constructor binds a reference to it.
    vantrel::FrameTable table;
    RecordingHost host;
    std::unique_ptr<vantrel::SourceImage> source;
    vantrel::FrameTable::Handle imageBitmap = nullptr;
    std::unique_ptr<vantrel::EffectFrameGenerator> generator;
};

}
