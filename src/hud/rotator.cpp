#include "hud/rotator.hpp"

namespace mf {

void Rotator::Update() {
    // The spin only carries the celebration's shells round the keep, a look with no collider under it:
    // a simulation leaves it as it stands, for good.
    if (engine().simulating()) {
        Behaviour::Update();
        return;
    }
    transform().Rotate(glm::vec3(0.f, 1.f, 0.f), speed * engine().time().deltaTime(), Space::Self);
}

}  // namespace mf
