#include "units/path_finder.hpp"

#include <algorithm>
#include <limits>

#include "state/common.hpp"
#include "units/animation_controller.hpp"
#include "units/entity.hpp"

namespace mf {

void PathFinder::Init(AnimationController* animationController, float speed) {
    _animationController = animationController;
    _speed = speed;
    _basePositon = transform().position();
    _lerpRangeMin = 0.f;
    _lerpSpeed = 2.f * speed;
    _lerpSpeedMax = 3.f * _lerpSpeed;
}

void PathFinder::MoveTo(const Entity& target) {
    if (!target.alive()) return;
    MoveToBack(target.transform().position(), _speed, true, false);
}

void PathFinder::MoveTo(glm::vec3 destination) {
    MoveToBack(destination, _speed, true, false);
}

void PathFinder::LerpMoveTo(glm::vec3 destination) {
    const float d = Common::Distance3D(transform().position(), destination);
    const float stepSpeed = std::min(_lerpSpeed + 0.5f * (d - _lerpRangeMin), _lerpSpeedMax);
    MoveToBack(destination, stepSpeed, true, true);
}

// Inline in the one step that asks it.
[[gnu::always_inline]] inline void PathFinder::SetRunSpeed(float speed) {
    AnimationController* const controller = _animationController.get();
    if (!controller) return;
    // A walker asks the same pace step after step, and the write by name scans the parameters to set
    // what is there. Whoever else wrote it since, the animator's own value is what is compared.
    if (const Animator* const animator = controller->animator()) {
        if (animator != _speedAnimator || animator->id() != _speedAnimatorId) {
            _speedAnimator = animator;
            _speedAnimatorId = animator->id();
            _speedHandle = animator->FloatHandle("MoveSpeed");
        }
        if (_speedHandle >= 0 && SameBits(animator->GetFloat(_speedHandle), speed)) return;
        // The write adds the parameter to an animator that lacks it: look for it again next time.
        if (_speedHandle < 0) _speedAnimator = nullptr;
    }
    controller->SetSpeed(speed);
}

void PathFinder::MoveToBack(glm::vec3 destination, float speed, bool updateRotation, bool isLerping) {
    Transform& self = transform();
    const glm::vec3 position = self.position();
    // Walking never climbs or sinks: the goal is taken at the soldier's own height.
    const glm::vec3 goal(destination.x, position.y, destination.z);
    RequireFinite(goal, "path finder goal");
    if (Approximately(position, goal)) return;

    const float dt = engine().time().deltaTime();
    glm::vec3 next = MoveTowards(position, goal, dt * speed);
    self.SetPosition(next);
    // The speed asked for, not the distance covered: the run cycle keeps its pace to the last step.
    SetRunSpeed(speed);

    if (updateRotation) {
        const glm::quat wanted = _facing(self, goal);
        _turn.Set(self, isLerping ? Lerp(self.rotation(), wanted, dt * 5.f) : wanted);
    }
    // A step that landed on the goal has nothing left to snap.
    if (!SameBits(next, goal) && Common::Distance2D(next, goal) < 0.01f) self.SetPosition(goal);
}

float PathFinder::DistanceFrom(const Entity* target) const {
    if (!target || !target->alive()) return -1.f;
    return Common::Distance3D(transform().position(), target->transform().position());
}

Entity* PathFinder::GetNearest(const std::vector<Ref<Entity>>& targetsList) const {
    if (!alive()) return nullptr;
    const glm::vec3 own = transform().position();
    Entity* best = nullptr;
    float bestSq = std::numeric_limits<float>::infinity();
    for (const Ref<Entity>& candidate : targetsList) {
        Entity* e = candidate.get();
        if (!e) continue;
        const glm::vec3 d = e->transform().position() - own;
        const float sq = glm::dot(d, d);
        // Strictly smaller: of equal distances the first in list order wins.
        if (sq < bestSq) {
            bestSq = sq;
            best = e;
        }
    }
    return best;
}

}  // namespace mf
