#pragma once
// Spins its object about its own up axis.

#include "platform/engine.hpp"

namespace mf {

class Rotator : public Behaviour {
public:
    float speed = 0.f;  // degrees per second

    void Update() override;
};

}  // namespace mf
