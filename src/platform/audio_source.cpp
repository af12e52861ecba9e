/*
 * Hands the clip and its settings to the engine's audio backend. Loops end by clip name, whichever
 * source started them.
 */
#include "platform/audio_source.hpp"

#include "platform/engine.hpp"

namespace mf {

void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    engine().audio().Play(clip, volume, loop);
}

void AudioSource::Stop() {
    if (loop) engine().audio().StopLoop(clip);
}

void AudioSource::PlayOneShotAt(glm::vec3 position) {
    engine().audio().PlayOneShot(clip, position, volume);
}

}  // namespace mf
