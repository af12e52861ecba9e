#pragma once
// The glowing ball that hops from a merged-away soldier to the survivor and bursts there.

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/trail.hpp"
#include "units/presentation_enums.hpp"

namespace mf {

class Entity;

class MergeBall : public Behaviour {
public:
    void Start() override;
    void Update() override;
    void Fire(Entity& target, ParticlesEnum particleEnum);
    static float CircleFunction(float x);
    Sequence DestroyCoroutine();

    bool arrived() const { return _arrived; }
    float baseY() const { return _baseY; }

private:
    Ref<Entity> _target;
    float _baseDistance = 0.f;
    float _maxY = 0.4f;
    float _baseY = 0.f;
    Ref<TrailRenderer> _tr;
    float _distanceThreshold = 0.05f;
    ParticlesEnum _particleEnum = ParticlesEnum::Merged1;
    glm::vec3 _currentTargetPos{0.f};
    bool _arrived = false;
    bool _fired = false;  // a target was given; losing it later ends the flight
};

}  // namespace mf
