#pragma once
// The army's root: advances along the track while the pointer is held, stops for fights, reports its
// progress, and catches up with the soldiers after each fight.

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/instance.hpp"

namespace mf {

class ArmyMover : public Behaviour {
public:
    static inline Instance<ArmyMover> instance;

    static constexpr float _speed = 0.75f;

    void Awake() override;
    void FixedUpdate() override;

    void CustomInit(glm::vec3 bossPos);
    void UpdateZ();

    glm::vec3 bossPos() const { return _bossPos; }
    // The boss ground's position as given to CustomInit.
    glm::vec3 bossGroundPos() const { return _bossPos + glm::vec3(0.f, 0.f, 1.f); }
    float baseDistance() const { return _baseDistance; }
    float currentDistance() const { return _currentDistance; }
    float progressRatio() const { return _baseDistance > 0.f ? 1.f - _currentDistance / _baseDistance : 0.f; }

private:
    float _baseDistance = 0.f;
    float _currentDistance = 0.f;
    glm::vec3 _bossPos{0.f};
    Ref<Transform> _child;
};

}  // namespace mf
