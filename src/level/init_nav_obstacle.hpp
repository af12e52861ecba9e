#pragma once
// Prepares a navigation obstacle for its object. The soldiers steer without a walkable mesh, so the
// obstacle is kept but never attached to the scene: it blocks nothing. It is here so that a designer
// who wants objects to carve the walkable mesh has the shape ready.

#include <optional>

#include <glm/vec3.hpp>

#include "platform/engine.hpp"

namespace mf {

// A box obstacle in world space, as a walkable mesh would carve it.
struct NavObstacle {
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};
    bool carving = true;
};

class InitNavObstacle : public Behaviour {
public:
    void Start() override;
    const std::optional<NavObstacle>& obstacle() const { return _obstacle; }

private:
    std::optional<NavObstacle> _obstacle;
};

}  // namespace mf
