#pragma once

#include "platform/drawing/Geometry.h"

#include <cstdint>
#include <vector>

namespace platform {

// Where every pixel of one bitmap comes from in another: row y shows source row rows[y] read
// through column table columnTables[rowTables[y]], so pixel (x, y) is source pixel
// (columnTables[rowTables[y]][x], rows[y]). A -1 in either place is the fill pixel instead.
// A bitmap whose pixels are such pickings is kept as the tables (see Bitmap::keepAsPicking).
struct Picking {
    std::vector<std::int32_t> rows;
    std::vector<std::uint8_t> rowTables;
    std::vector<std::vector<std::int32_t>> columnTables;

    // Whether the tables describe a bitmap of `picked` size and point only inside `source`.
    bool fits(Size picked, Size source) const;
};

}
