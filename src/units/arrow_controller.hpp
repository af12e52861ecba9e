#pragma once
// One arrow: an arc from the archer to its target, homing on it, dealing the archer's damage on
// arrival, then landing and fading with its trail.

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/trail.hpp"
#include "units/presentation_enums.hpp"

namespace mf {

class Entity;

class ArrowController : public Behaviour {
public:
    void Awake() override;
    void FixedUpdate() override;
    void Fire(Entity& target, float damage, ParticlesEnum particleEnum, bool isAlly);
    static float CircleFunction(float x);

    bool fell() const { return _fell; }
    float progress() const { return _progress; }
    float baseY() const { return _baseY; }
    const Ref<Entity>& target() const { return _target; }

private:
    Ref<Entity> _target;
    float _maxY = 0.3f;
    float _baseY = 0.f;
    Ref<TrailRenderer> _trailRenderer;
    bool _fell = false;
    glm::vec3 _baseScale{1.f};
    double _baseTime = 0.0;
    float _distanceThreshold = 0.03f;
    float _damage = 0.f;
    ParticlesEnum _particleEnum = ParticlesEnum::Hit1;
    glm::vec3 _currentTargetPos{0.f};
    glm::vec3 _basePos{0.f};
    float _progress = 0.f;
    float _lerpSpeed = 0.f;
    bool _isAlly = false;
    bool _fired = false;
};

}  // namespace mf
