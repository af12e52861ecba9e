/*
 * Sets up and fights as the sword class. Init fills the base numbers and growth factors that the
 * WarClass methods later read, then dresses the soldier; Attack runs the base strike, shows the
 * hit and takes health from the target in the same call.
 */
#include "units/warrior.hpp"

#include "audio/sound_clips.hpp"
#include "units/entity.hpp"

namespace mf {

void Warrior::Init(AnimationController* animationController) {
    WarClass::Init(animationController);
    warClassId = WarClassEnum::Warrior;
    particleKey = ParticlesEnum::Hit1;
    attackAnimation = AnimationsEnum::SwordAttack;
    weapon = WeaponsEnum::Sword;
    hat = HatsEnum::Barbarian;
    attackRange = 0.4f;
    stopMoveToTargetRange = 0.3f;
    health = maxHealth = _baseMaxHealth = 17.f;
    // A seed that ComputeUsableStats multiplies: its first call at merge level 1 gives dps 4,
    // attackSpeed 1, damage 4 and health 34.
    dps = 2.f;
    _mlvlFactorHealth = 2.f;
    _mlvlFactorAttackSpeed = 0.125f;
    _attackPackName = SoundClips::kWarriorAttack.name;
    _baseDps = 2.f;
    _mlvlFactorDps = 1.9f;
    _ulvlFactorDps = 0.1f;
    _baseDamage = 1.6f;
    _mlvlFactorAttack = 1.f / 3.f;
    _ulvlFactorAttack = 0.6f;
    _baseAttackSpeed = 0.8f;
    _ulvlFactorAttackSpeed = 0.8f;
    _ulvlFactorHealth = 1.2f;
    // Reads weapon, so it must follow that assignment.
    DrawWeapon();
    WearHat();
}

void Warrior::Attack(Entity& target) {
    WarClass::Attack(target);
    // The hit shows twice on the target: once here and once from TakeDamage.
    AttackParticles(target);
    if (target.warClass) target.warClass->TakeDamage(damage, particleKey);
}

void Warrior::AttackParticles(Entity& target) {
    WarClass::AttackParticles(target);
}

}  // namespace mf
