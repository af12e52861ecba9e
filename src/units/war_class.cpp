#include "units/war_class.hpp"

#include <algorithm>
#include <stdexcept>

#include "audio/sound_manager.hpp"
#include "grid/item_slot.hpp"
#include "grid/stats.hpp"
#include "units/animation_controller.hpp"
#include "units/entity.hpp"
#include "units/hats_reference.hpp"
#include "units/particles_reference.hpp"
#include "units/weapons_reference.hpp"

namespace mf {

WarClassEnum WarClass::ClassFromName(const std::string& name) {
    for (size_t i = 0; i < warClassEnumStrRef.size(); ++i)
        if (name == warClassEnumStrRef[i]) return static_cast<WarClassEnum>(i);
    throw std::out_of_range("unknown war class '" + name + "'");
}

const char* WarClass::NameOf(WarClassEnum warClass) {
    return warClassEnumStrRef.at(static_cast<size_t>(warClass));
}

void WarClass::Init(AnimationController* animationController) {
    _animationController = animationController;
    _stats = gameObject().GetComponent<Stats>();
    _entity = gameObject().GetComponent<Entity>();
}

void WarClass::BeforeAttack(Entity& /*target*/) {}

void WarClass::Attack(Entity& target) {
    BeforeAttack(target);
    // The arrow of an archer may have ended the fight and with it this soldier's scene.
    if (!alive()) return;
    // A class without an attack sound (the tank) strikes silently rather than failing the blow.
    if (SoundManager::instance && !_attackPackName.empty())
        SoundManager::instance->PlayRandomSound(_attackPackName, transform().position());
}

void WarClass::AttackParticles(Entity& target) {
    AttackParticles(target.transform(), particleKey);
}

void WarClass::AttackParticles(Transform& target, ParticlesEnum particle) {
    const TemplatePtr& tpl = ParticlesReference::instance->particlesRefDict.at(particle);
    GameObject& effect = engine().Instantiate(tpl, target.position(), target.rotation(), &target);
    effect.transform().SetLocalScale(glm::vec3(1.5f));
    const glm::vec3 p = target.position();
    // Just above the ground, whatever the height of the soldier that was hit.
    effect.transform().SetPosition(glm::vec3(p.x, 0.15f, p.z));
}

void WarClass::DrawWeapon() {
    Transform* bone = transform().Find(mainHand == "right" ? kRightHandPath : kLeftHandPath);
    if (!bone) return;
    // Parented with its local values kept: the weapon sits in the hand as it was authored.
    engine().Instantiate(WeaponsReference::instance->weaponsRefDict.at(weapon), bone);
}

void WarClass::WearHat() {
    Transform* bone = transform().Find(kHeadPath);
    if (!bone) return;
    engine().Instantiate(HatsReference::instance->hatsRefDict.at(hat),
                         bone->position() + glm::vec3(0.f, 0.04f, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f), bone);
}

void WarClass::TakeDamage(float amount) {
    if (_entity && _entity->isDead) return;
    SetHealth(health - amount);
    if (_animationController) _animationController->KnockBack();
    // Every lethal blow lands on exactly 0 because SetHealth clamps.
    if (health == 0.f && _entity) _entity->Die();
}

void WarClass::TakeDamage(float amount, ParticlesEnum particle) {
    TakeDamage(amount);
    AttackParticles(transform(), particle);
}

void WarClass::ComputeUsableStats() {
    const int n = _stats->mergeLevel - 1;
    // The balance multiplies by the health factor, not the dps one, and compounds at every level change.
    dps = dps * _mlvlFactorHealth;
    attackSpeed = std::max(1.f - _mlvlFactorAttackSpeed * static_cast<float>(n), 0.15f);
    damage = dps * attackSpeed;
    if (_animationController) _animationController->SetAttackSpeed(1.f / attackSpeed);
    // From the current health, not the maximum: a wounded soldier grows less.
    SetMaxHealth(health * _mlvlFactorHealth, true);
}

float WarClass::GetHealthRatio() const {
    return maxHealth > 0.f ? health / maxHealth : 0.f;
}

void WarClass::SetHealthRatio(float ratio) {
    SetHealth(maxHealth * ratio);
}

void WarClass::SetHealth(float newHealth) {
    health = std::max(std::min(newHealth, maxHealth), 0.f);
    if (_entity && _entity->isAlly && _entity->itemSlot) _entity->itemSlot->LifeUpdate(GetHealthRatio());
}

void WarClass::SetMaxHealth(float newMaxHealth, bool updateHealthWithRatio) {
    const float ratio = GetHealthRatio();
    maxHealth = newMaxHealth;
    if (updateHealthWithRatio) SetHealth(ratio * newMaxHealth);
}

}  // namespace mf
