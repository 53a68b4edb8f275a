#include "effects/FrameMap.h"

#include <algorithm>

namespace vantrel {

namespace {

// For a destination position p (1-based) on an axis of `length`: the last step that reaches
// it, and whether that step reaches it directly (step = p) or as its mirror (length - step + 1).
struct FinalStep {
    int step;
    bool direct;
    bool mirrored;
};

FinalStep finalStepOf(int p, int length)
{
    const int lastStep = length / 2 + 1;
    const int mirror = length - p + 1;
    const int step = std::max(p <= lastStep ? p : 0, mirror <= lastStep ? mirror : 0);
    return {step, step == p, length - step + 1 == p};
}

}

FrameMap::FrameMap(int frameNumber, int width, int height)
    : width_(width), height_(height), scaleX_(FrameScale::forFrame(frameNumber, width)),
      scaleY_(FrameScale::forFrame(frameNumber, height))
{
    // Of the four writes of a step, 1 and 4 take the scaled column px, 2 and 3 its mirror qx;
    // 1 and 2 take the scaled row py, 3 and 4 its mirror qy. When both candidates of a column
    // meet in one step (the middle column of an odd width), write 4 beats 2 in rows reached as
    // mirrors, and write 2 beats 1 in the others.
    for (auto& table : columns_)
        table.resize(std::size_t(width));
    for (int x = 1; x <= width; ++x) {
        const FinalStep last = finalStepOf(x, width);
        const int px = scaledColumn(last.step);
        const bool outside = px < 1 || px > width;
        const int qx = width - px + 1;
        const int inDirectRows = last.mirrored ? qx : px;
        const int inMirroredRows = last.direct ? px : qx;
        columns_[0][std::size_t(x - 1)] = outside ? -1 : inDirectRows - 1;
        columns_[1][std::size_t(x - 1)] = outside ? -1 : inMirroredRows - 1;
    }

    rows_.resize(std::size_t(height));
    rowMirrored_.resize(std::size_t(height));
    finalStep_.resize(std::size_t(height));
    for (int y = 1; y <= height; ++y) {
        const FinalStep last = finalStepOf(y, height);
        const int py = scaledRow(last.step);
        const bool outside = py < 1 || py > height;
        const int qy = height - py + 1;
        rows_[std::size_t(y - 1)] = outside ? -1 : (last.mirrored ? qy : py) - 1;
        rowMirrored_[std::size_t(y - 1)] = last.mirrored ? 1 : 0;
        finalStep_[std::size_t(y - 1)] = last.step;
    }
}

int FrameMap::scaledColumn(int i) const
{
    return int(halfWidth() - scaleX_.roundedProduct(halfWidth() - i));
}

int FrameMap::scaledRow(int j) const
{
    return int(halfHeight() - scaleY_.roundedProduct(halfHeight() - j));
}

}
