#pragma once
// Grow-in: its object starts at zero size and eases to its target scale, then the behaviour leaves.

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/engine.hpp"

namespace mf {

class Scale : public Behaviour {
public:
    void Awake() override;
    void FixedUpdate() override;
    void SetScale(glm::vec3 scale) {
        _targetScale = scale;
        if (_holder == Holder::KeptAlike) _holder = Holder::Kept;  // the new target may not be alike
    }

    glm::vec3 targetScale() const { return _targetScale; }

    static constexpr float kSmoothTime = 0.3f;

private:
    glm::vec3 _scaler{0.f};
    glm::vec3 _targetScale{1.f};
    [[gnu::noinline]] void ChooseHolder();
    // The step from `scale` into `next`; false when the grow-in has arrived and leaves instead.
    bool Advance(glm::vec3 scale, glm::vec3& next);
    // A simulation's look leaves with the transform given its kept scale.
    void Leave(glm::vec3 scale);

    // Where the growing scale is held: the transform, or (a simulation's look) `_kept` until the end,
    // alike on its three axes with the target and the speed or not.
    enum class Holder : uint8_t { Unknown, Transform, Kept, KeptAlike };
    Holder _holder = Holder::Unknown;
    glm::vec3 _kept{0.f};
};

}  // namespace mf
