#include "units/soldier_pose.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "units/animation_controller.hpp"
#include "units/particles_reference.hpp"

namespace mf {
namespace {

constexpr float kPi = 3.14159265f;
constexpr const char* kPaths[] = {
    "Skelet.c",
    "Skelet.c/root/pelvis/spine_01",
    "Skelet.c/root/pelvis/thigh_l",
    "Skelet.c/root/pelvis/thigh_r",
    "Skelet.c/root/pelvis/thigh_l/calf_l",
    "Skelet.c/root/pelvis/thigh_r/calf_r",
    "Skelet.c/root/pelvis/spine_01/spine_02/spine_03/clavicle_l/upperarm_l",
    "Skelet.c/root/pelvis/spine_01/spine_02/spine_03/clavicle_r/upperarm_r",
    "Skelet.c/root/pelvis/spine_01/spine_02/spine_03/clavicle_l/upperarm_l/lowerarm_l",
    "Skelet.c/root/pelvis/spine_01/spine_02/spine_03/clavicle_r/upperarm_r/lowerarm_r",
};

// 0 → 1 → 0 over a one-shot clip.
float Arc(float t) {
    return std::sin(kPi * std::clamp(t, 0.f, 1.f));
}

}  // namespace

void SoldierPose::Start() {
    _animator = gameObject().GetComponent<Animator>();
    for (int i = 0; i < kBoneCount; ++i) {
        Transform* bone = transform().Find(kPaths[i]);
        _bones[static_cast<size_t>(i)] = bone;
        if (bone) _rest[static_cast<size_t>(i)] = bone->localPosition();
    }
}

void SoldierPose::Pose(Bone bone, glm::vec3 euler) {
    if (!_posing) return;
    if (Transform* t = _bones[static_cast<size_t>(bone)].get()) t->SetLocalEulerAngles(euler);
}

void SoldierPose::Lift(glm::vec3 offset) {
    if (!_posing) return;
    if (Transform* skelet = _bones[kSkelet].get()) skelet->SetLocalPosition(_rest[kSkelet] + offset);
}

void SoldierPose::Update() {
    Animator* animator = _animator.get();
    if (!animator) return;
    // Bones are looks only: a simulation leaves them as they are. The dust puffs still come, as they
    // draw the same presentation random numbers a watched game draws.
    _posing = !engine().simulating();
    const float dt = engine().time().deltaTime();
    for (int i = 0; i < kBoneCount && _posing; ++i)
        Pose(static_cast<Bone>(i), glm::vec3(0.f));
    if (Transform* skelet = _bones[kSkelet].get(); skelet && _posing)
        skelet->SetLocalPosition(_rest[kSkelet]);

    if (animator->GetBool("Dead")) {
        // Falls on its back about the feet.
        _deadTime += dt;
        Pose(kSkelet, {-85.f * std::min(_deadTime / 0.35f, 1.f), 0.f, 0.f});
        return;
    }
    _deadTime = 0.f;

    const std::string& state = animator->currentState();
    const AnimatorController::State* info =
        animator->controller ? animator->controller->FindState(state) : nullptr;
    const float length = info && info->length > 0.f ? info->length : 1.f;
    const float t = animator->stateTime() / length;
    const std::string clip = info ? info->clip : std::string();
    const bool oneShotOver = info && !info->loop && t >= 1.f;

    if (state == "Attack" && !oneShotOver) {
        const float k = Arc(t * std::max(animator->GetFloat("AttackSpeed"), 1.f));
        if (clip == "bow_shot") {
            Pose(kUpperArmL, {-90.f, 0.f, 0.f});
            Pose(kUpperArmR, {-80.f, 0.f, 0.f});
            Pose(kLowerArmR, {-60.f * k, 0.f, 0.f});
        } else {
            Pose(kUpperArmR, {-150.f * k, 0.f, 0.f});
            Pose(kLowerArmR, {-30.f * k, 0.f, 0.f});
            Pose(kSpine, {10.f * k, 0.f, 0.f});
        }
        return;
    }
    if (state == "KnockBack" && !oneShotOver) {
        Pose(kSpine, {-15.f * Arc(t), 0.f, 0.f});
        return;
    }
    if (state == "Victory1") {
        Pose(kUpperArmL, {0.f, 0.f, -160.f});
        Pose(kUpperArmR, {0.f, 0.f, 160.f});
        Lift({0.f, 0.25f * std::fabs(std::sin(2.f * kPi * t)), 0.f});
        return;
    }
    if (state.rfind("Dance", 0) == 0) {
        const float s = std::sin(2.f * kPi * t);
        if (clip == "dance_hop") {
            Lift({0.f, 0.2f * std::fabs(s), 0.f});
            Pose(kUpperArmL, {0.f, 0.f, -60.f});
            Pose(kUpperArmR, {0.f, 0.f, 60.f});
        } else if (clip == "dance_sway") {
            Pose(kSpine, {0.f, 0.f, 15.f * s});
            Pose(kUpperArmL, {0.f, 0.f, -40.f - 30.f * s});
            Pose(kUpperArmR, {0.f, 0.f, 40.f - 30.f * s});
        } else {
            Pose(kUpperArmR, {0.f, 0.f, 150.f});
            Pose(kLowerArmR, {0.f, 0.f, 30.f * s});
        }
        return;
    }

    // Locomotion: a stride cycle while it walks, standing still otherwise.
    if (animator->GetFloat("MoveSpeed") > 0.01f) {
        const float before = _runPhase;
        _runPhase = std::fmod(_runPhase + dt * 2.f * kPi * 2.4f, 2.f * kPi);
        // A dust puff each time a foot lands, twice per stride, where the scene has the effect.
        const bool landed = (before < kPi && _runPhase >= kPi) || _runPhase < before;
        const ParticlesReference* table = ParticlesReference::instance.get();
        if (landed && table && table->particlesRefDict.count(ParticlesEnum::FootSteps))
            if (auto* controller = gameObject().GetComponent<AnimationController>()) controller->FootStep();
        const float s = std::sin(_runPhase);
        Pose(kThighL, {35.f * s, 0.f, 0.f});
        Pose(kThighR, {-35.f * s, 0.f, 0.f});
        Pose(kCalfL, {30.f * std::max(0.f, -s), 0.f, 0.f});
        Pose(kCalfR, {30.f * std::max(0.f, s), 0.f, 0.f});
        Pose(kUpperArmL, {-30.f * s, 0.f, 0.f});
        Pose(kUpperArmR, {30.f * s, 0.f, 0.f});
        Pose(kSpine, {8.f, 0.f, 0.f});
    }
}

}  // namespace mf
