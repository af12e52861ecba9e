#pragma once
// The motion of the soldier's bones: the animator only names states and holds parameters, so this turns
// the playing state into simple procedural poses (running, striking, flinching, falling, dancing).

#include <array>
#include <limits>
#include <memory>
#include <span>
#include <string>

#include "platform/animator.hpp"
#include "platform/engine.hpp"

namespace mf {

class SoldierPose : public Behaviour {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    float runPhase() const { return _runPhase; }
    // The stride phase brought into [0, 2π): std::fmod(phase, 2π) to the bit, as the footsteps' timing
    // depends on it.
    static float WrapStride(float phase);
    // The posed bones' paths under the soldier, in the order the pose keeps them.
    static std::span<const char* const> BonePaths();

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
    static constexpr uint32_t kAllBones = (1u << kBoneCount) - 1;
    // A watched frame's work: out of line, so that a simulation's frame saves no registers for it.
    [[gnu::noinline]] void PoseBones(const Animator& animator, float dt);
    // Works out this frame's pose into `_euler` and `_lift`; bones not named stand at rest.
    void Compose(const Animator& animator, float dt);
    // The playing clip's pose, or false when it has none: a one-shot that is over hands over to the
    // stride.
    bool PoseClip(const Animator& animator);
    // Only what a pose leads to beyond the bones: the dead clock, strides, dust puffs.
    void FollowUnposed(const Animator& animator, float dt);
    // FollowUnposed would do nothing but count the dead clock's zero again. Asked every frame of a
    // simulation, so kept inline.
    bool Waits(const Animator& animator) const {
        if (animator.playCount() != _waitPlay || animator.GetBool(_dead)) return false;
        if (!_waitForEnd) return true;
        // The clip read at this play still stands while the controller does; the one-shot was not over
        // yet, so it is over only once its time reaches its length.
        if (animator.controller.get() != _clip.controller.get()) return false;
        return !_clip.oneShot || !(animator.stateTime() / _clip.length >= 1.f);
    }
    void FindHandles(const Animator& animator);
    [[gnu::noinline]] void FindMissingHandles(const Animator& animator);
    void ReadMotion(const Animator& animator);
    // Walking: the stride moves on, a landing foot puffs dust. False when standing.
    bool Stride(const Animator& animator, float dt);
    enum class Motion { Locomotion, Attack, KnockBack, Victory, Dance };
    static Motion MotionOf(const std::string& state);
    enum class Clip { BowShot, DanceHop, DanceSway, Other };
    // What the playing state tells a pose, read once a play: the state's name changes only with a Play,
    // its record only with the controller, which is held so that its address keeps naming it.
    struct ClipRead {
        int play = -1;
        std::shared_ptr<const AnimatorController> controller;
        bool oneShot = false;
        float length = 1.f;
        Clip clip = Clip::Other;
        // A state time the one-shot was seen over at: any later time is over too, as a time over the
        // length stays over it.
        float overFrom = std::numeric_limits<float>::infinity();
    };
    const ClipRead& ReadClip(const Animator& animator);
    // A one-shot state played to its end.
    bool OneShotOver(const Animator& animator);
    // The same for the clip already read, at the state's time.
    bool ClipOver(float time);
    void Pose(Bone bone, glm::vec3 euler) {
        _euler[static_cast<size_t>(bone)] = euler;
        _posed |= 1u << bone;
    }
    // The skeleton's root moved by `offset` from its rest place.
    void Lift(glm::vec3 offset) { _lift = offset; }
    // Puts the composed pose on the bones.
    void Apply();

    Ref<Animator> _animator;
    // Each bone is used only while its id lives; a bone not found keeps the id that names nothing.
    std::array<Transform*, kBoneCount> _bones{};
    std::array<ObjectId, kBoneCount> _boneIds{};
    std::array<glm::vec3, kBoneCount> _rest{};
    // This frame's angles for the bones in `_posed`; the others stand at rest, zero from Apply on.
    std::array<glm::vec3, kBoneCount> _euler{};
    uint32_t _posed = 0;
    glm::vec3 _lift{0.f};
    // What the bones were last given: at rest for every bone outside `_appliedPosed`. A bone's bit in
    // `_moved` says that it changed since (bit 0 also for the skeleton's place); in `_unwatched`, that
    // another owner watches it, so it is always written.
    std::array<glm::vec3, kBoneCount> _applied{};
    uint32_t _appliedPosed = 0;
    glm::vec3 _appliedLift{0.f};
    bool _applyDone = false;
    uint32_t _moved = 0;
    uint32_t _unwatched = 0;
    ClipRead _clip;
    Motion _motion = Motion::Locomotion;
    int _motionPlay = -1;  // the animator's play count `_motion` was read at
    // A simulation's play count of a motion with nothing to follow until the next play or the fall:
    // a dance or a victory, or a strike or a knock whose end is still to come (`_waitForEnd`).
    int _waitPlay = -1;
    bool _waitForEnd = false;
    int _dead = -1, _moveSpeed = -1, _attackSpeed = -1;  // the animator's parameter handles
    bool _handlesFound = false;                          // all three of them
    float _runPhase = 0.f;
    float _deadTime = 0.f;
};

}  // namespace mf
