#pragma once
// The game's sound packs: every synthesised clip filed under its pack and sound name, with volumes
// mixed so that a busy battle stays clear of clipping.

#include <vector>

#include "audio/sound_manager.hpp"
#include "platform/template.hpp"

namespace mf {

std::vector<SoundsPack> GameSoundPacks();
// An object holding a sound manager set up with the game's packs.
TemplatePtr SoundManagerTemplate();

}  // namespace mf
