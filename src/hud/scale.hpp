#pragma once
// Grow-in: its object starts at zero size and eases to its target scale, then the behaviour leaves.

#include <glm/glm.hpp>

#include "platform/engine.hpp"

namespace mf {

class Scale : public Behaviour {
public:
    void Awake() override;
    void FixedUpdate() override;
    void SetScale(glm::vec3 scale) { _targetScale = scale; }

    glm::vec3 targetScale() const { return _targetScale; }

    static constexpr float kSmoothTime = 0.3f;

private:
    glm::vec3 _scaler{0.f};
    glm::vec3 _targetScale{1.f};
};

}  // namespace mf
