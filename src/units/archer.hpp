#pragma once
// The bow class: its blows are arrows.

#include "units/war_class.hpp"

namespace mf {

class Archer : public WarClass {
public:
    void Init(AnimationController* animationController) override;
    void Attack(Entity& target) override;
    void AttackParticles(Entity& target) override;
    using WarClass::AttackParticles;
    void BeforeAttack(Entity& target) override;
    void ShootArrrow(Entity& target);

private:
    TemplatePtr _arrowTemplate;
};

}  // namespace mf
