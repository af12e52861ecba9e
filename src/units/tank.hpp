#pragma once
// The shield class. Soldiers of the tank class fight as warriors; this class is never attached.

#include "units/war_class.hpp"

namespace mf {

class Tank : public WarClass {
public:
    void Init(AnimationController* animationController) override;
    void Attack(Entity& target) override;
    void AttackParticles(Entity& target) override;
    using WarClass::AttackParticles;
};

}  // namespace mf
