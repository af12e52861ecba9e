#include "level/init_nav_obstacle.hpp"

#include "platform/physics.hpp"

namespace mf {

void InitNavObstacle::Start() {
    NavObstacle obstacle;
    // The object's own collider gives the obstacle its shape; without one it is a unit box at the object.
    if (const Collider* collider = gameObject().GetComponent<Collider>()) {
        const Collider::Bounds b = collider->WorldBounds();
        obstacle.center = (b.min + b.max) * 0.5f;
        obstacle.size = b.max - b.min;
    } else {
        obstacle.center = transform().position();
        obstacle.size = transform().lossyScale();
    }
    _obstacle = obstacle;
}

}  // namespace mf
