#include "hud/rotator.hpp"

namespace mf {

void Rotator::Update() {
    transform().Rotate(glm::vec3(0.f, 1.f, 0.f), speed * engine().time().deltaTime(), Space::Self);
}

}  // namespace mf
