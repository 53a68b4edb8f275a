#pragma once

#include "core/Vocabulary.h"
#include "effects/FrameMap.h"
#include "platform/drawing/Picking.h"

namespace vantrel {

// How the frame's bitmap stores its rows; the map counts rows in that order, a device bitmap
// always from the top.
enum class StoredRows { TopFirst, BottomFirst };

// Where every pixel of `effect`'s frame comes from in the still image, as `map` tells it: a
// computed frame only moves the image's own pixels about, with the background where the map
// says -1, so its device bitmap is the image's device bitmap picked the same way.
platform::Picking framePicking(EffectKind effect, const FrameMap& map, StoredRows order);

}
