/*
 * Sets the bow class's numbers and gear, and looses an arrow ahead of the blow. Attack and
 * AttackParticles just pass on to WarClass; the shot leaves from BeforeAttack. Target, damage, hit
 * effect and side travel with the arrow, whose controller deals the damage on arrival.
 */
#include "units/archer.hpp"

#include "audio/sound_clips.hpp"
#include "level/templates_reference.hpp"
#include "platform/render.hpp"
#include "units/arrow_controller.hpp"
#include "units/entity.hpp"

namespace mf {

void Archer::Init(AnimationController* animationController) {
    // The base goes first, so the values below have the last word.
    WarClass::Init(animationController);
    warClassId = WarClassEnum::Archer;
    particleKey = ParticlesEnum::Hit1;
    attackAnimation = AnimationsEnum::BowAttack;
    weapon = WeaponsEnum::Bow;
    hat = HatsEnum::Cowboy;
    mainHand = "left";
    attackRange = 1.6f;
    // Must stay below attackRange: at a distance of 1.4 the archer shoots while still closing in,
    // at 1.0 it stands and turns.
    stopMoveToTargetRange = 1.2f;
    health = maxHealth = _baseMaxHealth = 14.f;
    dps = 2.5f;
    _mlvlFactorHealth = 1.6f;
    _mlvlFactorAttackSpeed = 0.15f;
    _attackPackName = SoundClips::kArcherAttack.name;
    _baseDps = 2.5f;
    _mlvlFactorDps = 2.5f;
    _ulvlFactorDps = 0.1f;
    _baseDamage = 1.75f;
    _mlvlFactorAttack = 2.f;
    _ulvlFactorAttack = 0.1f;
    _baseAttackSpeed = 0.7f;
    _ulvlFactorAttackSpeed = 0.85f;
    _ulvlFactorHealth = 0.3f;
    DrawWeapon();
    WearHat();
    _arrowTemplate = TemplatesReference::instance->templatesRefDict.at("arrow");
}

void Archer::Attack(Entity& target) {
    WarClass::Attack(target);
}

void Archer::AttackParticles(Entity& target) {
    WarClass::AttackParticles(target);
}

void Archer::BeforeAttack(Entity& target) {
    WarClass::BeforeAttack(target);
    ShootArrrow(target);
}

void Archer::ShootArrrow(Entity& target) {
    GameObject& arrow = engine().Instantiate(
        _arrowTemplate, transform().position() + glm::vec3(0.f, 0.1f, 0.1f), transform().rotation());
    // The damage is taken now: a later merge does not strengthen an arrow already in the air.
    const bool ally = _entity ? _entity->isAlly : false;
    // Fire takes the arrow's current position as the start of its arc, so the arrow must already
    // be in place.
    if (auto* controller = arrow.GetComponent<ArrowController>())
        controller->Fire(target, damage, particleKey, ally);
    if (auto* renderer = arrow.GetComponentInChildren<MeshRenderer>(true))
        renderer->color = _entity ? _entity->color : Color(1.f);
}

}  // namespace mf
