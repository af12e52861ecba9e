/*
 * Overrides the WarClass hooks for a close fighter whose blow lands within Attack itself.
 */
#pragma once
// The sword class.

#include "units/war_class.hpp"

namespace mf {

class Warrior : public WarClass {
public:
    void Init(AnimationController* animationController) override;
    void Attack(Entity& target) override;
    void AttackParticles(Entity& target) override;
    using WarClass::AttackParticles;
};

}  // namespace mf
