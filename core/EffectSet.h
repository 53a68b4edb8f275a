#pragma once

#include "core/Vocabulary.h"

namespace vantrel {

// Which effects are switched on, as the window took them from the effect flags at its set-up.
struct EffectSet {
    bool twirl = false;
    bool flip = false;
    bool invert = false;

    static EffectSet all() { return {true, true, true}; }

    bool contains(EffectKind effect) const
    {
        switch (effect) {
        case EffectKind::Twirl: return twirl;
        case EffectKind::Flip: return flip;
        case EffectKind::Invert: return invert;
        default: return false;
        }
    }
    bool empty() const { return !twirl && !flip && !invert; }
    // The effect played first once the frames are done: Invert also when none is on.
    EffectKind first() const { return twirl ? EffectKind::Twirl : flip ? EffectKind::Flip : EffectKind::Invert; }
};

// The three effects in the order the frames are computed and stored.
inline constexpr EffectKind AllEffects[] = {EffectKind::Twirl, EffectKind::Flip, EffectKind::Invert};

}
