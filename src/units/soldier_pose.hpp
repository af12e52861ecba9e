#pragma once
// The motion of the soldier's bones: the animator only names states and holds parameters, so this turns
// the playing state into simple procedural poses (running, striking, flinching, falling, dancing).

#include <array>

#include "platform/animator.hpp"
#include "platform/engine.hpp"

namespace mf {

class SoldierPose : public Behaviour {
public:
    void Start() override;
    void Update() override;

    float runPhase() const { return _runPhase; }

private:
    enum Bone {
        kSkelet,
        kSpine,
        kThighL,
        kThighR,
        kCalfL,
        kCalfR,
        kUpperArmL,
        kUpperArmR,
        kLowerArmL,
        kLowerArmR,
        kBoneCount
    };
    void Pose(Bone bone, glm::vec3 euler);
    // The skeleton's root moved by `offset` from its rest place.
    void Lift(glm::vec3 offset);

    Ref<Animator> _animator;
    std::array<Ref<Transform>, kBoneCount> _bones;
    std::array<glm::vec3, kBoneCount> _rest{};
    float _runPhase = 0.f;
    float _deadTime = 0.f;
    bool _posing = true;  // false in a simulation
};

}  // namespace mf
