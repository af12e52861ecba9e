#include "units/arrow_controller.hpp"

#include <cmath>

#include "platform/render.hpp"
#include "state/common.hpp"
#include "units/entity.hpp"
#include "units/war_class.hpp"

namespace mf {

namespace {
// The arrow's model sits a quarter turn about its own x from the facing that LookAt gives. Every step
// turns by the same amount, so it is worked out once.
const glm::quat kLayDown = AngleAxis(-90.f, glm::vec3(1.f, 0.f, 0.f));
}  // namespace

void ArrowController::Awake() {
    _trailRenderer = gameObject().GetComponentInChildren<TrailRenderer>(true);
}

void ArrowController::Fire(Entity& target, float damage, ParticlesEnum particleEnum, bool isAlly) {
    _target = target;
    _damage = damage;
    _particleEnum = particleEnum;
    _isAlly = isAlly;
    _basePos = transform().position();
    _currentTargetPos = target.transform().position();
    _baseScale = transform().localScale();
    _baseY = _basePos.y;
    const float distance = Common::Distance2D(_basePos, _currentTargetPos);
    // An archer standing on its target: the arrow arrives on its first step instead of dividing by 0.
    _lerpSpeed = distance > 0.f ? 1.f / (0.5f * distance) : 1e6f;
    _progress = 0.f;
    _fired = true;
}

float ArrowController::CircleFunction(float x) {
    const float inside = 1.f - x * x;
    return inside > 0.f ? std::sqrt(inside) : 0.f;
}

void ArrowController::FixedUpdate() {
    if (!_fired) return;
    Transform& self = transform();

    // The target is looked up once a step. One revived on the archer's side meanwhile is no longer an
    // opponent.
    Entity* target = _target.get();
    if (target && target->isAlly == _isAlly) {
        _target.Reset();
        target = nullptr;
    }
    if (target) {
        _currentTargetPos = target->transform().position();
        if (Common::Distance2D(self.position(), _currentTargetPos) < _distanceThreshold) {
            if (WarClass* cls = target->warClass.get()) cls->TakeDamage(_damage, _particleEnum);
            _target.Reset();
            target = nullptr;
        }
    }

    if (_fell) {
        if (!_trailRenderer) engine().Destroy(gameObject());
        return;
    }

    if (!target && Common::Distance2D(self.position(), _currentTargetPos) < _distanceThreshold) {
        _fell = true;
        _baseTime = engine().time().time();
        if (_trailRenderer) {
            _trailRenderer->emitting = false;
            _trailRenderer->autodestruct = true;
        }
        for (MeshRenderer* renderer : gameObject().GetComponentsInChildren<MeshRenderer>(true))
            renderer->SetVisible(false);
        return;
    }

    const glm::vec3 p0 = self.position();
    _progress += _lerpSpeed * engine().time().deltaTime();
    glm::vec3 next = Lerp(_basePos, _currentTargetPos, _progress);

    float t = _progress;
    if (t < 0.f || t >= 1.f)
        t = 0.f;
    else if (t > 0.5f)
        t = 1.f - t;
    const float h = CircleFunction(1.f - 2.f * t);
    next.y = _baseY + h * _maxY;
    RequireFinite(next, "arrow position");
    self.SetPosition(next);
    // The turn along the flight is a look: the arrow has no collider, and a simulation's trail keeps no
    // points for its tail to swing.
    if (engine().simulating()) return;

    self.LookAt(next + (next - p0));
    self.SetLocalRotation(self.localRotation() * kLayDown);
}

}  // namespace mf
