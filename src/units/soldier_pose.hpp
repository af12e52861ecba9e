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
    // This frame's pose: the Euler angles of each bone and the skeleton's place, chosen first and then
    // given to the bones at once.
    void PoseFrame(const Animator& animator);
    void Pose(Bone bone, glm::vec3 euler);
    // The skeleton's root moved by `offset` from its rest place.
    void Lift(glm::vec3 offset);
    void ApplyPose();

    struct Applied {
        glm::vec3 euler{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
        bool valid = false;
    };

    Ref<Animator> _animator;
    std::array<Ref<Transform>, kBoneCount> _bones;
    std::array<glm::vec3, kBoneCount> _rest{};
    std::array<glm::vec3, kBoneCount> _pose{};
    glm::vec3 _skeletAt{0.f};
    std::array<Applied, kBoneCount> _applied{};
    float _runPhase = 0.f;
    float _deadTime = 0.f;
};

}  // namespace mf
