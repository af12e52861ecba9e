#pragma once
// Turns its object by weighted Euler angles while switched on: a wheel about its axle, or any mix of axes.

#include <glm/glm.hpp>

#include "platform/engine.hpp"

namespace mf {

class WheelController : public Behaviour {
public:
    glm::vec3 rotateDirection{0.f};  // degrees per second about each own axis, per unit of speed
    float rotateSpeed = 0.f;
    bool isRotating = false;

    void Update() override;
};

}  // namespace mf
