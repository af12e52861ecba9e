#include "hud/scale.hpp"

#include "platform/math.hpp"

namespace mf {

void Scale::Awake() {
    transform().SetLocalScale(glm::vec3(0.f));
}

void Scale::FixedUpdate() {
    const glm::vec3 scale = transform().localScale();
    if (Approximately(scale, _targetScale)) {
        engine().Destroy(*this);
        return;
    }
    transform().SetLocalScale(
        SmoothDamp(scale, _targetScale, _scaler, kSmoothTime, engine().time().deltaTime()));
}

}  // namespace mf
