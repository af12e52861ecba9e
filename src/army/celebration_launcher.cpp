#include "army/celebration_launcher.hpp"

#include "audio/sound_clips.hpp"
#include "platform/log.hpp"
#include "units/game_hooks.hpp"

namespace mf {

void PlayWithChildren(ParticleSystem& particles) {
    for (ParticleSystem* p : particles.gameObject().GetComponentsInChildren<ParticleSystem>(true))
        p->Play();
}

void CelebrationLauncher::Celebrate() {
    GameHooks::PlayRandomSound(SoundClips::kFireworks.name, transform().position());
    for (const Ref<ParticleSystem>& fireworks : _particles)
        if (fireworks) PlayWithChildren(*fireworks);
}

void CelebrationLauncher::Paint() {
    if (_paintParticle) PlayWithChildren(*_paintParticle);
}

}  // namespace mf
