#include "content/sound_packs.hpp"

#include "audio/sound_clips.hpp"
#include "platform/engine.hpp"

namespace mf {

namespace {

// Attacks and deaths come many at a time in a fight: they sit lowest, the rare moments highest.
SoundsPack Pack(const SoundPack& pack, float defaultVolume) {
    SoundsPack out{pack.name, defaultVolume, {}};
    for (int i = 0; i < pack.count; ++i)
        out.reff.push_back({std::to_string(i), pack.Clip(i), {0.f, false, false}});
    return out;
}

SoundsPack Single(const SoundClip& clip, float defaultVolume) {
    return {clip.pack, defaultVolume, {{clip.name, clip.Key(), {0.f, false, false}}}};
}

}  // namespace

std::vector<SoundsPack> GameSoundPacks() {
    using C = SoundClips;
    std::vector<SoundsPack> packs = {
        Pack(C::kWarriorAttack, 0.35f), Pack(C::kArcherAttack, 0.35f), Pack(C::kTankAttack, 0.35f),
        Pack(C::kEntityDeath, 0.45f),   Pack(C::kEntityShout, 0.3f),   Pack(C::kExplosions, 0.8f),
        Pack(C::kCastleBounce, 0.7f),   Pack(C::kFireworks, 0.6f),     Single(C::kMerge, 0.7f),
        Single(C::kChestOpening, 0.8f), Single(C::kClick, 0.5f),       Single(C::kCoin, 0.4f),
    };
    // Two packs of one name share their sounds: the chest's second sound joins the first.
    packs.push_back(Single(C::kChestOpen, 0.85f));
    // Under everything, so that a fight's sounds stand out over it.
    packs.push_back({C::kMusic.pack, 0.3f, {{C::kMusic.name, C::kMusic.Key(), {0.f, false, true}}}});
    // The castle's own rocket is one of the celebration's fireworks, not a castle bounce.
    packs.push_back(
        {C::kFireworks.name, 0.6f, {{"Firework", C::kCastleFirework.Key(), {0.f, false, false}}}});
    return packs;
}

TemplatePtr SoundManagerTemplate() {
    static const TemplatePtr tpl = MakeTemplate("SoundManager", [](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("SoundManager");
        object.AddComponent<SoundManager>().soundsPacks = GameSoundPacks();
        return object;
    });
    return tpl;
}

}  // namespace mf
