/*
 * Lists the packs and single sounds in two fixed tables and expands them into full "pack/name"
 * keys.
 */
#include "audio/sound_clips.hpp"

namespace mf {

const std::vector<SoundPack>& SoundClips::Packs() {
    static const std::vector<SoundPack> packs = {kEntityDeath, kEntityShout, kWarriorAttack, kArcherAttack,
                                                 kTankAttack,  kExplosions,  kCastleBounce,  kFireworks};
    return packs;
}

const std::vector<SoundClip>& SoundClips::Singles() {
    static const std::vector<SoundClip> singles = {kMerge,     kClick,          kCoin, kChestOpening,
                                                   kChestOpen, kCastleFirework, kMusic};
    return singles;
}

// Singles come first, then each pack's numbered clips: 7 singles and 24 pack clips make 31 keys.
// "Castle/Firework" shares its prefix with "Castle/0" and "Castle/1" without clashing.
std::vector<std::string> SoundClips::AllKeys() {
    std::vector<std::string> keys;
    for (const SoundClip& clip : Singles())
        keys.push_back(clip.Key());
    for (const SoundPack& pack : Packs())
        for (int i = 0; i < pack.count; ++i)
            keys.push_back(pack.Clip(i));
    return keys;
}

}  // namespace mf
