#pragma once
// One gold piece of the opened chest: it waits for the chest to say where the coin counter is, waits
// its own short delay, then flies there, speeding up and shrinking; the first to arrive starts the count.

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/physics.hpp"

namespace mf {

class Gold : public Behaviour {
public:
    float _delay = 0.f;

    void CustomInit(float delay) { _delay = delay; }
    void Start() override;
    void FixedUpdate() override;

    enum State { kNotStarted = 0, kWaiting = 1, kFlying = 2, kArrived = 3 };
    int canLerp() const { return _canLerp; }
    float speed() const { return _speed; }

private:
    Sequence StartMove();

    Ref<Rigidbody> _rb;
    int _canLerp = kNotStarted;
    glm::vec3 _startScale{1.f};
    float _speed = 0.1f;
    float _maxSpeed = 5.f;
    float _baseRange = 0.f;
    bool _lockSpeed = false;
};

}  // namespace mf
