#include "army/army_mover.hpp"

#include <limits>

#include "army/army_position.hpp"
#include "hud/progress_bar.hpp"
#include "state/common.hpp"
#include "units/entity.hpp"
#include "units/fight_manager.hpp"

namespace mf {

void ArmyMover::Awake() {
    instance = this;
}

void ArmyMover::CustomInit(glm::vec3 bossPos) {
    _bossPos = glm::vec3(bossPos.x, bossPos.y, bossPos.z - 1.f);
    _baseDistance = Common::Distance2D(transform().position(), _bossPos);
}

void ArmyMover::FixedUpdate() {
    const float d = Common::Distance2D(transform().position(), _bossPos);
    if (d != _currentDistance) {
        _currentDistance = d;
        // Measured whether or not the army moves, so the catch-up jump after a fight shows too.
        if (ProgressBar::instance) ProgressBar::instance->_targetRatio = progressRatio();
    }
    const FightManager* fight = FightManager::instance.get();
    if (!fight || fight->isFinished) return;
    const ArmyPosition* formation = ArmyPosition::instance.get();
    if (!formation || !formation->CanMoveIn(*fight)) return;
    glm::vec3 p = transform().position();
    p.z += engine().time().deltaTime() * _speed;
    transform().SetPosition(p);
}

void ArmyMover::UpdateZ() {
    const FightManager* fight = FightManager::instance.get();
    if (!fight) return;
    float zFront = -std::numeric_limits<float>::infinity();
    for (const Ref<Entity>& ally : fight->allyList)
        if (ally && ally->transform().position().z > zFront) zFront = ally->transform().position().z;
    // No soldier left: there is no one to catch up with, and the army stays where it is.
    if (zFront == -std::numeric_limits<float>::infinity()) return;
    if (!_child) {
        if (transform().childCount() == 0) return;
        _child = transform().GetChild(0);
    }
    const float heightWorld = ArmyPosition::instance ? ArmyPosition::instance->heightWorld : 0.f;
    glm::vec3 p = transform().position();
    p.z += zFront - _child->position().z - heightWorld;
    transform().SetPosition(p);
}

}  // namespace mf
