#include "units/tank.hpp"

#include "audio/sound_clips.hpp"
#include "units/entity.hpp"

namespace mf {

// The tank's own numbers. Entity::SetClass gives a tank the warrior's behaviour with the tank's clips,
// so play never attaches this class.
void Tank::Init(AnimationController* animationController) {
    WarClass::Init(animationController);
    warClassId = WarClassEnum::Tank;
    particleKey = ParticlesEnum::Hit1;
    attackAnimation = AnimationsEnum::SwordAttack;
    weapon = WeaponsEnum::Shield;
    hat = HatsEnum::Miner;
    attackRange = 0.4f;
    stopMoveToTargetRange = 0.3f;
    health = maxHealth = _baseMaxHealth = 16.f;
    _mlvlFactorHealth = 3.2f;
    _mlvlFactorAttackSpeed = 0.8f;
    _baseDamage = 0.5f;
    _mlvlFactorAttack = 0.25f;
    _ulvlFactorAttack = 0.1f;
    _baseAttackSpeed = 0.3f;
    _ulvlFactorAttackSpeed = 0.8f;
    _ulvlFactorHealth = 0.1f;
    _attackPackName = SoundClips::kTankAttack.name;
    DrawWeapon();
    WearHat();
}

void Tank::Attack(Entity& target) {
    WarClass::Attack(target);
    AttackParticles(target);
    if (target.warClass) target.warClass->TakeDamage(damage);
}

void Tank::AttackParticles(Entity& target) {
    WarClass::AttackParticles(target);
}

}  // namespace mf
