#include "units/soldier_pose.hpp"

#include <algorithm>
#include <bit>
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

float SoldierPose::WrapStride(float phase) {
    // A frame's step leaves the phase below two turns, where the remainder is the phase itself or,
    // exactly, the phase less one turn.
    constexpr float kTurn = 2.f * kPi;
    if (phase >= 0.f && phase < 2.f * kTurn) return phase < kTurn ? phase : phase - kTurn;
    return std::fmod(phase, kTurn);
}

std::span<const char* const> SoldierPose::BonePaths() {
    static_assert(std::size(kPaths) == kBoneCount);
    return kPaths;
}

void SoldierPose::Start() {
    _animator = gameObject().GetComponent<Animator>();
    for (int i = 0; i < kBoneCount; ++i) {
        Transform* bone = transform().Find(kPaths[i]);
        if (!bone) continue;
        _bones[static_cast<size_t>(i)] = bone;
        _boneIds[static_cast<size_t>(i)] = bone->id();
        _rest[static_cast<size_t>(i)] = bone->localPosition();
        if (!bone->Watch(&_moved, 1u << i)) _unwatched |= 1u << i;
    }
}

void SoldierPose::OnDestroy() {
    const SlotTable& table = *slots();
    for (size_t i = 0; i < kBoneCount; ++i)
        if (table.Alive(_boneIds[i])) _bones[i]->Unwatch(&_moved);
}

void SoldierPose::Apply() {
    // A bone holds the angles it was given last until something changes it: only new angles, or a
    // bone changed since, need a write, and that write makes a rotation only when something reads it.
    // A soldier with every bone at rest now and when last given its angles needs not even a look. The
    // bones are all in the soldier's engine, whose table tells which are still there, as a Ref to each
    // would.
    const uint32_t rewrite = _applyDone ? _moved | _unwatched : kAllBones;
    const uint32_t posed = _posed;
    if (((posed | _appliedPosed | rewrite) & kAllBones) == 0 && SameBits(_lift, _appliedLift)) return;
    // A bone posed last time and not now goes back to rest: every bone outside `_posed` then holds it.
    for (uint32_t resting = _appliedPosed & ~posed; resting != 0; resting &= resting - 1)
        _euler[static_cast<size_t>(std::countr_zero(resting))] = glm::vec3(0.f);
    const SlotTable& table = *slots();
    // Else every bone is looked at: a loop of fixed length, laid out bone by bone, costs less than
    // picking out the few that may need it.
    for (size_t i = 0; i < kBoneCount; ++i) {
        if (!(rewrite >> i & 1u) && SameBits(_euler[i], _applied[i])) continue;
        if (table.Alive(_boneIds[i])) _bones[i]->SetLocalEulerAngles(_euler[i]);
        _applied[i] = _euler[i];
    }
    _appliedPosed = posed;
    if ((rewrite & 1u || !SameBits(_lift, _appliedLift)) && table.Alive(_boneIds[kSkelet])) {
        Transform* skelet = _bones[kSkelet];
        const glm::vec3 place = _rest[kSkelet] + _lift;
        if (!SameBits(skelet->localPosition(), place)) skelet->SetLocalPosition(place);
    }
    _appliedLift = _lift;
    _applyDone = true;
    _moved = 0;  // set by the writes just made
}

void SoldierPose::Update() {
    const Animator* animator = _animator.get();
    if (!animator) return;
    Engine& world = engine();
    // Bones are looks only: a simulation leaves them as they are. The dust puffs still come, as they
    // draw the same presentation random numbers a watched game draws.
    if (world.simulating()) {
        if (Waits(*animator)) return;
        FollowUnposed(*animator, world.time().deltaTime());
        return;
    }
    PoseBones(*animator, world.time().deltaTime());
}

void SoldierPose::PoseBones(const Animator& animator, float dt) {
    _posed = 0;
    _lift = glm::vec3(0.f);
    Compose(animator, dt);
    Apply();
}

void SoldierPose::FindHandles(const Animator& animator) {
    // Asked every frame, answered once.
    if (_handlesFound) return;
    FindMissingHandles(animator);
}

void SoldierPose::FindMissingHandles(const Animator& animator) {
    if (_dead < 0) _dead = animator.BoolHandle("Dead");
    if (_moveSpeed < 0) _moveSpeed = animator.FloatHandle("MoveSpeed");
    if (_attackSpeed < 0) _attackSpeed = animator.FloatHandle("AttackSpeed");
    _handlesFound = _dead >= 0 && _moveSpeed >= 0 && _attackSpeed >= 0;
}

void SoldierPose::ReadMotion(const Animator& animator) {
    // The state's name changes only with a Play.
    if (animator.playCount() != _motionPlay) {
        _motionPlay = animator.playCount();
        _motion = MotionOf(animator.currentState());
    }
}

bool SoldierPose::Stride(const Animator& animator, float dt) {
    if (!(animator.GetFloat(_moveSpeed) > 0.01f)) return false;
    const float before = _runPhase;
    _runPhase = WrapStride(_runPhase + dt * 2.f * kPi * 2.4f);
    // A dust puff each time a foot lands, twice per stride, where the scene has the effect.
    const bool landed = (before < kPi && _runPhase >= kPi) || _runPhase < before;
    if (landed) {
        const ParticlesReference* table = ParticlesReference::instance.get();
        if (table && table->particlesRefDict.count(ParticlesEnum::FootSteps))
            if (auto* controller = gameObject().GetComponent<AnimationController>()) controller->FootStep();
    }
    return true;
}

void SoldierPose::FollowUnposed(const Animator& animator, float dt) {
    FindHandles(animator);
    if (animator.GetBool(_dead)) {
        _deadTime += dt;
        return;
    }
    _deadTime = 0.f;
    ReadMotion(animator);
    _waitPlay = -1;
    switch (_motion) {
        case Motion::Attack:
        case Motion::KnockBack:
            // Only a one-shot's end matters: it hands over to the stride.
            if (!OneShotOver(animator)) {
                if (_handlesFound) _waitPlay = _motionPlay;
                _waitForEnd = true;
                return;
            }
            break;
        case Motion::Victory:
        case Motion::Dance:
            // Until the next Play or the fall, once the dead flag can be read.
            if (_handlesFound) _waitPlay = _motionPlay;
            _waitForEnd = false;
            return;
        case Motion::Locomotion:
            break;
    }
    Stride(animator, dt);
}

SoldierPose::Motion SoldierPose::MotionOf(const std::string& state) {
    if (state == "Attack") return Motion::Attack;
    if (state == "KnockBack") return Motion::KnockBack;
    if (state == "Victory1") return Motion::Victory;
    if (state.rfind("Dance", 0) == 0) return Motion::Dance;
    return Motion::Locomotion;
}

void SoldierPose::Compose(const Animator& animator, float dt) {
    FindHandles(animator);
    if (animator.GetBool(_dead)) {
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
    ReadMotion(animator);
    if (_motion != Motion::Locomotion && PoseClip(animator)) return;

    // Locomotion: a stride cycle while it walks, standing still otherwise.
    if (Stride(animator, dt)) {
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

const SoldierPose::ClipRead& SoldierPose::ReadClip(const Animator& animator) {
    if (animator.playCount() == _clip.play && animator.controller.get() == _clip.controller.get())
        return _clip;
    const AnimatorController::State* info = animator.currentStateInfo();
    _clip = {};
    _clip.play = animator.playCount();
    _clip.controller = animator.controller;
    if (info) {
        _clip.oneShot = !info->loop;
        _clip.length = info->length > 0.f ? info->length : 1.f;
        _clip.clip = info->clip == "bow_shot"     ? Clip::BowShot
                     : info->clip == "dance_hop"  ? Clip::DanceHop
                     : info->clip == "dance_sway" ? Clip::DanceSway
                                                  : Clip::Other;
    }
    return _clip;
}

bool SoldierPose::OneShotOver(const Animator& animator) {
    ReadClip(animator);
    return ClipOver(animator.stateTime());
}

bool SoldierPose::ClipOver(float time) {
    if (!_clip.oneShot) return false;
    if (time >= _clip.overFrom) return true;
    if (!(time / _clip.length >= 1.f)) return false;
    _clip.overFrom = time;
    return true;
}

bool SoldierPose::PoseClip(const Animator& animator) {
    const ClipRead& read = ReadClip(animator);
    const float time = animator.stateTime();
    if ((_motion == Motion::Attack || _motion == Motion::KnockBack) && ClipOver(time)) return false;
    const float t = time / read.length;

    if (_motion == Motion::Attack) {
        const float k = std::clamp(t * std::max(animator.GetFloat(_attackSpeed), 1.f), 0.f, 1.f);
        if (read.clip == Clip::BowShot) {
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
        return true;
    }
    if (_motion == Motion::KnockBack) {
        // Thrown back a step, arms flung out.
        const float k = Arc(t);
        Lift({0.f, 0.f, -0.35f * k});
        Pose(kSpine, {-25.f * k, 0.f, 0.f});
        Pose(kUpperArmL, {-30.f * k, 0.f, -45.f * k});
        Pose(kUpperArmR, {-30.f * k, 0.f, 45.f * k});
        return true;
    }
    if (_motion == Motion::Victory) {
        // Jumps for joy, arms up, knees tucked at the top of each jump.
        const float air = std::fabs(std::sin(2.f * kPi * t));
        Lift({0.f, 0.35f * air, 0.f});
        Pose(kUpperArmL, {0.f, 0.f, -160.f});
        Pose(kUpperArmR, {0.f, 0.f, 160.f});
        Pose(kThighL, {-40.f * air, 0.f, 0.f});
        Pose(kThighR, {-40.f * air, 0.f, 0.f});
        Pose(kCalfL, {70.f * air, 0.f, 0.f});
        Pose(kCalfR, {70.f * air, 0.f, 0.f});
        return true;
    }
    if (_motion == Motion::Dance) {
        const float s = std::sin(2.f * kPi * t);
        if (read.clip == Clip::DanceHop) {
            // Hops from foot to foot, arms out like wings.
            Lift({0.f, 0.2f * std::fabs(s), 0.f});
            Pose(kThighL, {s > 0.f ? -50.f * s : 0.f, 0.f, 0.f});
            Pose(kThighR, {s < 0.f ? 50.f * s : 0.f, 0.f, 0.f});
            Pose(kCalfL, {s > 0.f ? 80.f * s : 0.f, 0.f, 0.f});
            Pose(kCalfR, {s < 0.f ? -80.f * s : 0.f, 0.f, 0.f});
            Pose(kUpperArmL, {0.f, 0.f, -70.f - 20.f * s});
            Pose(kUpperArmR, {0.f, 0.f, 70.f - 20.f * s});
        } else if (read.clip == Clip::DanceSway) {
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
        return true;
    }
    return false;
}

}  // namespace mf
