#include "level/sawblade.hpp"

namespace mf {

void Sawblade::FixedUpdate() {
    if (!_rotate) return;
    // Fixed-step time, so the spin slows down with the game's slow motion.
    transform().Rotate(glm::vec3(0.f, 1.f, 0.f), -(_speed * engine().time().deltaTime()), Space::Self);
}

}  // namespace mf
