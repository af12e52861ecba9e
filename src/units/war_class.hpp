#pragma once
// A soldier's fighting class: its combat numbers and their growth with the merge level, its attack,
// the damage it takes, the health shown on its card, and the weapon and hat it wears.

#include <array>
#include <string>

#include "platform/engine.hpp"
#include "units/presentation_enums.hpp"
#include "units/war_class_enum.hpp"

namespace mf {

class AnimationController;
class Entity;
class Stats;

class WarClass : public Behaviour {
public:
    WarClassEnum warClassId = WarClassEnum::Warrior;
    ParticlesEnum particleKey = ParticlesEnum::Hit1;
    AnimationsEnum attackAnimation = AnimationsEnum::SwordAttack;
    WeaponsEnum weapon = WeaponsEnum::Sword;
    std::string mainHand = "right";
    float attackRange = 0.f;
    float stopMoveToTargetRange = 0.f;
    Ref<AnimationController> _animationController;
    HatsEnum hat = HatsEnum::Barbarian;

    static inline const std::array<const char*, 3> warClassEnumStrRef = {"warrior", "tank", "archer"};
    // The class index of a level-file name; out_of_range for a name that is none of the three.
    static WarClassEnum ClassFromName(const std::string& name);
    static const char* NameOf(WarClassEnum warClass);

    Ref<Stats> _stats;
    Ref<Entity> _entity;
    float _baseDps = 0.f, _mlvlFactorDps = 2.1f, _ulvlFactorDps = 0.15f;
    float _baseDamage = 0.f, _mlvlFactorAttack = 0.5f, _ulvlFactorAttack = 0.1f;
    float _baseAttackSpeed = 0.f, _mlvlFactorAttackSpeed = 0.9f, _ulvlFactorAttackSpeed = 0.9f;
    float _baseMaxHealth = 0.f, _mlvlFactorHealth = 0.f, _ulvlFactorHealth = 0.f;
    std::string _attackPackName;
    float dps = 0.f;
    float damage = 0.f;
    float attackSpeed = 0.f;
    float health = 0.f;
    float maxHealth = 0.f;

    virtual void Init(AnimationController* animationController);
    virtual void BeforeAttack(Entity& target);
    virtual void Attack(Entity& target);
    virtual void AttackParticles(Entity& target);
    virtual void AttackParticles(Transform& target, ParticlesEnum particle);
    virtual void DrawWeapon();
    virtual void WearHat();

    void TakeDamage(float amount);
    void TakeDamage(float amount, ParticlesEnum particle);
    void ComputeUsableStats();
    float GetHealthRatio() const;
    void SetHealthRatio(float ratio);
    void SetHealth(float newHealth);
    void SetMaxHealth(float newMaxHealth, bool updateHealthWithRatio);

    static constexpr const char* kRightHandPath =
        "Skelet.c/root/pelvis/spine_01/spine_02/spine_03/clavicle_r/upperarm_r/lowerarm_r/hand_r";
    static constexpr const char* kLeftHandPath =
        "Skelet.c/root/pelvis/spine_01/spine_02/spine_03/clavicle_l/upperarm_l/lowerarm_l/hand_l";
    static constexpr const char* kHeadPath = "Skelet.c/root/pelvis/spine_01/spine_02/spine_03/neck_01/head";
};

}  // namespace mf
