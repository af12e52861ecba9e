#include "level/sawblade.hpp"

namespace mf {

void Sawblade::FixedUpdate() {
    // The spin is a look (the trap's trigger is on the trap itself): a simulation leaves the blade as
    // it stands, for good.
    if (engine().simulating()) {
        Behaviour::FixedUpdate();
        return;
    }
    if (!_rotate) return;
    // Fixed-step time, so the spin slows down with the game's slow motion.
    transform().Rotate(glm::vec3(0.f, 1.f, 0.f), -(_speed * engine().time().deltaTime()), Space::Self);
}

}  // namespace mf
