#pragma once
// Set by the game state after every scene load: the first praise effect of the new scene shows the
// black overlay at full opacity and lets it fade out, uncovering the level.

namespace mf {

struct WowEffectFlags {
    static inline bool needBlackscreen = false;
};

}  // namespace mf
