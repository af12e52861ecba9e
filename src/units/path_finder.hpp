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
    Ref<AnimationController> _animationController;
    float _speed = 0.f;
    float _lerpSpeed = 0.f;
    float _lerpRangeMin = 0.f;
    float _lerpSpeedMax = 0.f;
    glm::vec3 _basePositon{0.f};
    Common::LookRotationYMemo _facing;
    RotationWriter _turn;
};

}  // namespace mf
