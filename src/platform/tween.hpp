#pragma once
// Tweens: the punch of an object's scale (a decaying shake around its scale), and stopping them all.
// A punch adds its offset to whatever the scale is and takes back the offset it last added, so it
// composes with code that eases the scale from its current value and ends where it started. Code that
// sets a scale outright while a punch runs must Kill the punch first, or the offset is taken from the
// new scale.

#include <vector>

#include <glm/glm.hpp>

#include "platform/ref.hpp"

namespace mf {

class Transform;

class Tweens {
public:
    // Shake the scale by up to `amount`, decaying to nothing over `duration` seconds of game time.
    void PunchScale(Transform& target, glm::vec3 amount, float duration, int vibrato = 10,
                    float elasticity = 1.f);
    // Stop every running tween where it is, removing its offset.
    void KillAll();
    void Kill(const Transform& target);
    void Update(float dt);
    size_t activeCount() const { return _punches.size(); }

    // Offset of a punch at progress t in [0, 1].
    static glm::vec3 PunchOffset(glm::vec3 amount, float t, int vibrato, float elasticity);

private:
    struct Punch {
        Ref<Transform> target;
        glm::vec3 amount;
        float duration;
        float elapsed;
        int vibrato;
        float elasticity;
        glm::vec3 applied;  // offset currently added to the scale
    };
    std::vector<Punch> _punches;
};

}  // namespace mf
