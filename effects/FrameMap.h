#pragma once

#include "effects/FrameScale.h"

#include <cstdint>
#include <vector>

namespace vantrel {

// Where every pixel of one effect frame comes from, for Twirl, Flip and Invert at once.
//
// The frame is defined step by step: step (i, j), for i = 1 .. W div 2 + 1 inside
// j = 1 .. H div 2 + 1, writes one pixel in each quadrant, and where two writes reach the same
// pixel the later one stands. The last step to reach a destination pixel is the one with the
// largest j, then the largest i, among the two candidates of its row and of its column, so the
// result separates into a table per column and a table per row, computed once per frame from
// the exact rule. All indices here are 0-based; -1 means outside the turned image.
class FrameMap {
public:
    FrameMap(int frameNumber, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const FrameScale& scaleX() const { return scaleX_; }
    const FrameScale& scaleY() const { return scaleY_; }
    int halfWidth() const { return width_ / 2; }
    int halfHeight() const { return height_ / 2; }

    // The scaled source positions of step i or j (1-based), 1-based themselves: px and py.
    int scaledColumn(int i) const;
    int scaledRow(int j) const;

    // The source column of destination column x in row y (Twirl and Invert), -1 when the
    // column lies outside the turned image. Twirl keeps the row; Flip keeps the column.
    const std::int32_t* sourceColumns(int y) const { return columnTable(columnTableOf(y)).data(); }
    // The two column tables, and which of them row y reads through.
    const std::vector<std::int32_t>& columnTable(int table) const { return columns_[table]; }
    int columnTableOf(int y) const { return rowMirrored_[std::size_t(y)]; }
    // The source row of destination row y (Flip and Invert), -1 outside the turned image.
    std::int32_t sourceRow(int y) const { return rows_[std::size_t(y)]; }
    // The step row (1-based j) whose writes are the last to reach destination row y.
    int finalStepRow(int y) const { return finalStep_[std::size_t(y)]; }

private:
    int width_;
    int height_;
    FrameScale scaleX_;
    FrameScale scaleY_;
    std::vector<std::int32_t> columns_[2]; // by row class: reached directly (0) or mirrored (1)
    std::vector<std::int32_t> rows_;
    std::vector<std::uint8_t> rowMirrored_;
    std::vector<std::int32_t> finalStep_;
};

}
