#pragma once
// A soldier's mover: straight bounded steps on the ground plane towards a point or a soldier, facing
// where it walks, and the nearest-soldier search used for targeting.

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "state/common.hpp"
#include "units/rotation_writer.hpp"

namespace mf {

class AnimationController;
class Animator;
class Entity;

class PathFinder : public Behaviour {
public:
    void Init(AnimationController* animationController, float speed);
    void MoveTo(const Entity& target);
    void MoveTo(glm::vec3 destination);
    void LerpMoveTo(glm::vec3 destination);
    void MoveToBack(glm::vec3 destination, float speed, bool updateRotation, bool isLerping);
    float DistanceFrom(const Entity* target) const;
    Entity* GetNearest(const std::vector<Ref<Entity>>& targetsList) const;

    float speed() const { return _speed; }

private:
    // The run cycle's pace, written through the controller only when the animator holds another.
    void SetRunSpeed(float speed);

    Ref<AnimationController> _animationController;
    float _speed = 0.f;
    float _lerpSpeed = 0.f;
    float _lerpRangeMin = 0.f;
    float _lerpSpeedMax = 0.f;
    glm::vec3 _basePositon{0.f};
    Common::LookRotationYMemo _facing;
    // The animator whose speed parameter `_speedHandle` names (-1: it had none when last looked for).
    const Animator* _speedAnimator = nullptr;
    ObjectId _speedAnimatorId;
    int _speedHandle = -1;
    RotationWriter _turn;
};

}  // namespace mf
