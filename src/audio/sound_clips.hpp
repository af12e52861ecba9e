#pragma once
// Every sound the game plays, named once: the game asks for these, and the sound table makes exactly
// these. A pack holds `count` sounds "pack/0" .. "pack/<count-1>"; asked for by its bare name, its sounds
// play in turn. A single sound is asked for as "pack/name".

#include <string>
#include <vector>

namespace mf {

struct SoundPack {
    const char* name;
    int count;
    std::string Clip(int index) const { return std::string(name) + "/" + std::to_string(index); }
};

struct SoundClip {
    const char* pack;
    const char* name;
    std::string Key() const { return std::string(pack) + "/" + name; }
};

struct SoundClips {
    static constexpr SoundPack kEntityDeath{"EntityDeath", 3};
    static constexpr SoundPack kEntityShout{"EntityShout", 3};
    static constexpr SoundPack kWarriorAttack{"warrior0", 3};
    static constexpr SoundPack kArcherAttack{"archer0", 3};
    static constexpr SoundPack kTankAttack{"tank0", 3};
    static constexpr SoundPack kExplosions{"Explosions", 4};
    static constexpr SoundPack kCastleBounce{"Castle", 2};
    static constexpr SoundPack kFireworks{"Fireworks", 3};

    static constexpr SoundClip kMerge{"Entity", "Merge"};
    static constexpr SoundClip kClick{"UI", "Click"};
    static constexpr SoundClip kCoin{"Coins", "0"};
    static constexpr SoundClip kChestOpening{"Chest", "Opening"};
    static constexpr SoundClip kChestOpen{"Chest", "Open"};
    static constexpr SoundClip kCastleFirework{"Castle", "Firework"};
    static constexpr SoundClip kMusic{"Music", "Loop"};

    static const std::vector<SoundPack>& Packs();
    static const std::vector<SoundClip>& Singles();
    // Every "pack/name" key above, each once.
    static std::vector<std::string> AllKeys();
};

}  // namespace mf
