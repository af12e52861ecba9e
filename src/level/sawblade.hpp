#pragma once
// The spinning blade of a saw-blade trap. It turns about its own y axis, so the blade's disc is modelled
// with its axis along the object's y.

#include "platform/engine.hpp"

namespace mf {

class Sawblade : public Behaviour {
public:
    float _speed = 1.f;  // degrees per second
    bool _rotate = false;

    void StartRotate() { _rotate = true; }
    void StartRotate(float speed) {
        _rotate = true;
        _speed = speed;
    }
    void StopRotate() { _rotate = false; }

    void FixedUpdate() override;
};

}  // namespace mf
