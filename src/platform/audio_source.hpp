#pragma once
// A sound attached to an object: one clip with its playback settings, played plainly or once at a point
// through the engine's audio backend.

#include <string>

#include <glm/glm.hpp>

#include "platform/object.hpp"

namespace mf {

class AudioSource : public Behaviour {
public:
    std::string clip;  // "pack/name" key of a backend clip
    float volume = 1.f;
    bool playOnAwake = false;
    bool loop = false;

    void Start() override;
    void Play();
    void PlayOneShotAt(glm::vec3 position);
    // Ends the source's loop; one-shots play out.
    void Stop();
};

}  // namespace mf
