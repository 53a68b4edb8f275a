#include "effects/FramePicking.h"

#include <numeric>

namespace vantrel {

platform::Picking framePicking(EffectKind effect, const FrameMap& map, StoredRows order)
{
    platform::Picking picking;
    if (effect != EffectKind::Twirl && effect != EffectKind::Flip && effect != EffectKind::Invert)
        return picking; // no frame: fits nothing
    const auto height = std::size_t(map.height());
    picking.rows.resize(height);
    picking.rowTables.resize(height);
    if (effect == EffectKind::Flip) {
        // Whole rows moved: every row reads the columns as they stand.
        picking.columnTables.emplace_back(std::size_t(map.width()));
        std::iota(picking.columnTables[0].begin(), picking.columnTables[0].end(), 0);
    } else {
        picking.columnTables = {map.columnTable(0), map.columnTable(1)};
    }
    const int last = map.height() - 1;
    const auto stored = [&](int y) { return order == StoredRows::BottomFirst ? last - y : y; }; // its own inverse
    for (int y = 0; y < map.height(); ++y) {
        const int s = stored(y);
        // Twirl keeps every row where it is.
        const int from = effect == EffectKind::Twirl ? s : map.sourceRow(s);
        picking.rows[std::size_t(y)] = from < 0 ? -1 : stored(from);
        picking.rowTables[std::size_t(y)] = effect == EffectKind::Flip ? 0 : std::uint8_t(map.columnTableOf(s));
    }
    return picking;
}

}
