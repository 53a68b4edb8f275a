/*
 * Checks picking tables against the sizes of both bitmaps, so that lookups through tables that
 * pass stay in range.
 */
#include "platform/drawing/Picking.h"

#include <algorithm>

namespace platform {

bool Picking::fits(Size picked, Size source) const
{
    if (rows.size() != std::size_t(picked.height) || rowTables.size() != rows.size())
        return false;
    // -1 is let through because it marks the fill pixel.
    const auto within = [](std::int32_t at, int limit) { return at >= -1 && at < limit; };
    if (!std::all_of(rows.begin(), rows.end(), [&](std::int32_t r) { return within(r, source.height); }))
        return false;
    if (!std::all_of(rowTables.begin(), rowTables.end(), [&](std::uint8_t t) { return t < columnTables.size(); }))
        return false;
    // Each column table must be exactly as wide as the picked bitmap, even one that no row uses.
    return std::all_of(columnTables.begin(), columnTables.end(), [&](const std::vector<std::int32_t>& table) {
        return table.size() == std::size_t(picked.width)
            && std::all_of(table.begin(), table.end(), [&](std::int32_t c) { return within(c, source.width); });
    });
}

}
