#pragma once
// The chest model's motion for each state of its animator: a resting lid with sparkles round the chest
// ("ChestIdle"), a rattling lid once "opening" is set ("Opening", which ends in "CanOpen"), and the lid
// swinging back once "open" is set. It also moves the animator between those states, as the chest's
// clip set prescribes.

#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/particles.hpp"

namespace mf {

class ChestLid : public Behaviour {
public:
    Ref<Transform> _lid;  // pivots about its local x axis at the hinge
    Ref<ParticleSystem> _twinkle;

    void Start() override;
    void Update() override;

    static constexpr float kOpenAngle = 115.f;
    float lidAngle() const { return _angle; }

private:
    Ref<Animator> _animator;
    float _angle = 0.f;
};

}  // namespace mf
