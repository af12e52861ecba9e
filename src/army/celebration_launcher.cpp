/*
 * Starts particle effects together with their nested ones, skipping unset entries. The fireworks
 * come with a random sound played at this object's position, while the paint burst is silent here.
 */
#include "army/celebration_launcher.hpp"

#include "audio/sound_clips.hpp"
#include "audio/sound_manager.hpp"
#include "platform/log.hpp"

namespace mf {

void PlayWithChildren(ParticleSystem& particles) {
    for (ParticleSystem* p : particles.gameObject().GetComponentsInChildren<ParticleSystem>(true))
        p->Play();
}

void CelebrationLauncher::Celebrate() {
    if (SoundManager::instance)
        SoundManager::instance->PlayRandomSound(SoundClips::kFireworks.name, transform().position());
    // The sound above plays even when the list is empty.
    for (const Ref<ParticleSystem>& fireworks : _particles)
        if (fireworks) PlayWithChildren(*fireworks);
}

void CelebrationLauncher::Paint() {
    if (_paintParticle) PlayWithChildren(*_paintParticle);
}

}  // namespace mf
