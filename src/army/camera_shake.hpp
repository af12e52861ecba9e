#pragma once
// A short random jitter of its object's local position, set off by the explosions that end a level.
// It runs down on game time, so a shake during the slow motion of a win lasts longer in real time.

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/instance.hpp"

namespace mf {

class CameraShake : public Behaviour {
public:
    static inline Instance<CameraShake> instance;

    float shakeDuration = 0.f;
    float shakeMagnitude = 0.3f;
    float dampingSpeed = 1.f;
    glm::vec3 initialPosition{0.f};

    void Awake() override;
    void Update() override;

    // Centres the jitter on the current local position, so a shake started during another one centres
    // on the position that one left.
    void TriggerShake(float duration, float magnitude);
};

}  // namespace mf
