#include "units/soldier_pose.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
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

bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(const glm::quat& a, const glm::quat& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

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
    _pose[static_cast<size_t>(bone)] = euler;
}

void SoldierPose::Lift(glm::vec3 offset) {
    _skeletAt = _rest[kSkelet] + offset;
}

void SoldierPose::Update() {
    Animator* animator = _animator.get();
    if (!animator) return;
    // Every bone not posed this frame stands at rest.
    _pose.fill(glm::vec3(0.f));
    _skeletAt = _rest[kSkelet];
    PoseFrame(*animator);
    // Bones are looks only: a simulation leaves them as they are. The dust puffs still come, as they
    // draw the same presentation random numbers a watched game draws.
    if (!engine().simulating()) ApplyPose();
}

void SoldierPose::ApplyPose() {
    // A bone whose angles are the ones it was last given, and that nobody turned since, keeps its
    // rotation: the same angles give the same rotation, so only the work is saved.
    for (size_t i = 0; i < kBoneCount; ++i) {
        Transform* t = _bones[i].get();
        if (!t) continue;
        Applied& last = _applied[i];
        if (last.valid && SameBits(last.euler, _pose[i]) && SameBits(last.rotation, t->localRotation()))
            continue;
        t->SetLocalEulerAngles(_pose[i]);
        last = {_pose[i], t->localRotation(), true};
    }
    if (Transform* skelet = _bones[kSkelet].get(); skelet && !SameBits(skelet->localPosition(), _skeletAt))
        skelet->SetLocalPosition(_skeletAt);
}

void SoldierPose::PoseFrame(const Animator& animator) {
    const float dt = engine().time().deltaTime();
    if (animator.GetBool("Dead")) {
        // Falls on its back about the feet, overshoots a little and settles.
        _deadTime += dt;
        const float u = std::min(_deadTime / 0.35f, 1.f);
        const float settle = std::clamp((_deadTime - 0.35f) / 0.15f, 0.f, 1.f);
        const float angle = u < 1.f ? -95.f * u * u : -95.f + 10.f * settle;
        Pose(kSkelet, {angle, 0.f, 0.f});
        Pose(kUpperArmL, {0.f, 0.f, -70.f * u});
        Pose(kUpperArmR, {0.f, 0.f, 70.f * u});
        return;
    }
    _deadTime = 0.f;

    const std::string& state = animator.currentState();
    const AnimatorController::State* info =
        animator.controller ? animator.controller->FindState(state) : nullptr;
    const float length = info && info->length > 0.f ? info->length : 1.f;
    const float t = animator.stateTime() / length;
    const std::string clip = info ? info->clip : std::string();
    const bool oneShotOver = info && !info->loop && t >= 1.f;

    if (state == "Attack" && !oneShotOver) {
        const float k = std::clamp(t * std::max(animator.GetFloat("AttackSpeed"), 1.f), 0.f, 1.f);
        if (clip == "bow_shot") {
            // Bow arm out front; the string hand draws back to the cheek, holds, and lets go.
            const float draw =
                k < 0.7f ? std::sin(0.5f * kPi * k / 0.7f) : std::max(0.f, 1.f - (k - 0.7f) * 8.f);
            Pose(kUpperArmL, {-90.f, 0.f, 0.f});
            Pose(kUpperArmR, {-85.f, 0.f, -25.f * draw});
            Pose(kLowerArmR, {0.f, 0.f, -110.f * draw});
            Pose(kSpine, {0.f, 15.f * draw, 0.f});
        } else {
            // Wind up high over the shoulder, then one fast cut down and across.
            const float wind = k < 0.35f ? Arc(0.5f * k / 0.35f) : 1.f;
            const float cut = k < 0.35f ? 0.f : std::min((k - 0.35f) / 0.2f, 1.f);
            const float back = k > 0.6f ? (k - 0.6f) / 0.4f : 0.f;
            const float arm = (-160.f * wind + 190.f * cut) * (1.f - back);
            Pose(kUpperArmR, {arm, 0.f, 20.f * cut * (1.f - back)});
            Pose(kLowerArmR, {-35.f * wind * (1.f - cut), 0.f, 0.f});
            Pose(kSpine, {12.f * cut * (1.f - back), (25.f * wind - 50.f * cut) * (1.f - back), 0.f});
        }
        return;
    }
    if (state == "KnockBack" && !oneShotOver) {
        // Thrown back a step, arms flung out.
        const float k = Arc(t);
        Lift({0.f, 0.f, -0.35f * k});
        Pose(kSpine, {-25.f * k, 0.f, 0.f});
        Pose(kUpperArmL, {-30.f * k, 0.f, -45.f * k});
        Pose(kUpperArmR, {-30.f * k, 0.f, 45.f * k});
        return;
    }
    if (state == "Victory1") {
        // Jumps for joy, arms up, knees tucked at the top of each jump.
        const float air = std::fabs(std::sin(2.f * kPi * t));
        Lift({0.f, 0.35f * air, 0.f});
        Pose(kUpperArmL, {0.f, 0.f, -160.f});
        Pose(kUpperArmR, {0.f, 0.f, 160.f});
        Pose(kThighL, {-40.f * air, 0.f, 0.f});
        Pose(kThighR, {-40.f * air, 0.f, 0.f});
        Pose(kCalfL, {70.f * air, 0.f, 0.f});
        Pose(kCalfR, {70.f * air, 0.f, 0.f});
        return;
    }
    if (state.rfind("Dance", 0) == 0) {
        const float s = std::sin(2.f * kPi * t);
        if (clip == "dance_hop") {
            // Hops from foot to foot, arms out like wings.
            Lift({0.f, 0.2f * std::fabs(s), 0.f});
            Pose(kThighL, {s > 0.f ? -50.f * s : 0.f, 0.f, 0.f});
            Pose(kThighR, {s < 0.f ? 50.f * s : 0.f, 0.f, 0.f});
            Pose(kCalfL, {s > 0.f ? 80.f * s : 0.f, 0.f, 0.f});
            Pose(kCalfR, {s < 0.f ? -80.f * s : 0.f, 0.f, 0.f});
            Pose(kUpperArmL, {0.f, 0.f, -70.f - 20.f * s});
            Pose(kUpperArmR, {0.f, 0.f, 70.f - 20.f * s});
        } else if (clip == "dance_sway") {
            // Sways the hips side to side, arms swinging overhead with it.
            Lift({0.08f * s, 0.f, 0.f});
            Pose(kSpine, {0.f, 0.f, 18.f * s});
            Pose(kUpperArmL, {0.f, 0.f, -120.f - 30.f * s});
            Pose(kUpperArmR, {0.f, 0.f, 120.f - 30.f * s});
            Pose(kLowerArmL, {0.f, 0.f, -30.f});
            Pose(kLowerArmR, {0.f, 0.f, 30.f});
        } else {
            // Waves one arm high overhead and turns on the spot with it.
            Pose(kSkelet, {0.f, 25.f * s, 0.f});
            Pose(kUpperArmR, {0.f, 0.f, 150.f});
            Pose(kLowerArmR, {0.f, 0.f, 35.f * s});
            Pose(kUpperArmL, {0.f, 0.f, -20.f});
            Pose(kThighL, {-20.f * std::max(0.f, s), 0.f, 0.f});
            Pose(kCalfL, {40.f * std::max(0.f, s), 0.f, 0.f});
        }
        return;
    }

    // Locomotion: a stride cycle while it walks, standing still otherwise.
    if (animator.GetFloat("MoveSpeed") > 0.01f) {
        const float before = _runPhase;
        _runPhase = std::fmod(_runPhase + dt * 2.f * kPi * 2.4f, 2.f * kPi);
        // A dust puff each time a foot lands, twice per stride, where the scene has the effect.
        const bool landed = (before < kPi && _runPhase >= kPi) || _runPhase < before;
        const ParticlesReference* table = ParticlesReference::instance.get();
        if (landed && table && table->particlesRefDict.count(ParticlesEnum::FootSteps))
            if (auto* controller = gameObject().GetComponent<AnimationController>()) controller->FootStep();
        const float s = std::sin(_runPhase);
        // The body rises off each stride's push and leans into the run; elbows bent, arms pumping.
        Lift({0.f, 0.08f * std::fabs(std::cos(_runPhase)), 0.f});
        Pose(kThighL, {40.f * s, 0.f, 0.f});
        Pose(kThighR, {-40.f * s, 0.f, 0.f});
        Pose(kCalfL, {45.f * std::max(0.f, -s), 0.f, 0.f});
        Pose(kCalfR, {45.f * std::max(0.f, s), 0.f, 0.f});
        Pose(kUpperArmL, {-35.f * s, 0.f, 0.f});
        Pose(kUpperArmR, {35.f * s, 0.f, 0.f});
        Pose(kLowerArmL, {-50.f, 0.f, 0.f});
        Pose(kLowerArmR, {-50.f, 0.f, 0.f});
        Pose(kSpine, {12.f, 0.f, 0.f});
    }
}

}  // namespace mf
