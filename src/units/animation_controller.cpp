/*
 * Turns a soldier's game events into what the player sees, hears and feels. The setters and
 * FireAnimation act on the animator given to Init and do nothing without one. Effects go through
 * the longer FireParticles and ground blots through InstantiateSplash, which colour what they make
 * after the entity, or white if there is none. A boss's end strings these pieces together in a
 * timed sequence that destroys the object as its last act.
 */
#include "units/animation_controller.hpp"

#include <string>

#include "army/camera_shake.hpp"
#include "audio/sound_clips.hpp"
#include "audio/sound_manager.hpp"
#include "audio/vibration.hpp"
#include "hud/splash.hpp"
#include "level/templates_reference.hpp"
#include "platform/log.hpp"
#include "units/color_manager.hpp"
#include "units/entity.hpp"
#include "units/particles_reference.hpp"

namespace mf {

// Entity calls this again after a change of class, so it must stay repeatable: it replaces the two
// references and touches nothing else.
void AnimationController::Init(Animator* animator, Entity* entity) {
    _animator = animator;
    _entity = entity;
}

void AnimationController::FireAnimation(const std::string& name) {
    if (_animator) _animator->Play(name);
}

void AnimationController::SetSpeed(float speed) {
    if (_animator) _animator->SetFloat(_speedField, speed);
}

void AnimationController::SetAttackSpeed(float speed) {
    if (_animator) _animator->SetFloat(_attackSpeedField, speed);
}

void AnimationController::SetAttacking(bool attacking) {
    if (_animator) _animator->SetBool(_attackingField, attacking);
}

void AnimationController::SetDead(bool dead) {
    if (_animator) _animator->SetBool(_deadField, dead);
}

void AnimationController::Attack() {
    FireAnimation("Attack");
}
void AnimationController::KnockBack() {
    FireAnimation("KnockBack");
}
void AnimationController::Victory() {
    FireAnimation("Victory1");
}

void AnimationController::Celebrate() {
    // The drawn number completes the state's name: a 2 plays "Dance2".
    FireAnimation("Dance" + std::to_string(engine().presentationRandom().Range(1, 4)));
}

void AnimationController::Death(float /*unused*/) {
    // The object itself is left alone: Entity::Die, the caller, decides whether the body is
    // destroyed or stays for a revival.
    SetDead(true);
    InstantiateSplash(RandomSplash());
}

void AnimationController::BossDeath() {
    SetSpeed(0.f);
    SetAttacking(false);
    SetDead(true);
    FireAnimation("Death");
    // With these delays the blasts fall 0.38, 0.58, 0.78 and 0.98 after the start, and the last,
    // with the splash, at 1.43.
    StartSequence(BossDeathParticles(0.2f, 0.38f, 0.45f));
}

void AnimationController::FireParticles(ParticlesEnum particles, bool setParent) {
    FireParticles(particles, glm::vec3(0.08f), glm::vec3(0.f), false);
    (void)setParent;  // the short form never parents: the effect stays where the soldier was
}

void AnimationController::FireParticles(ParticlesEnum particles, glm::vec3 scale, glm::vec3 positionOffset,
                                        bool setParent) {
    // The code below reads this object's transform, so a soldier already gone gets no effect.
    if (!alive() || !gameObject().alive()) return;
    const glm::vec3 own = transform().position();
    const TemplatePtr& tpl = ParticlesReference::instance->particlesRefDict.at(particles);
    GameObject& effect = engine().Instantiate(tpl, setParent ? &transform() : nullptr);
    effect.transform().SetPosition(own);
    if (auto* manager = effect.GetComponent<ColorManager>())
        manager->ApplyColor(_entity ? _entity->color : Color(1.f));
    effect.transform().SetLocalScale(scale);
    // The height is fixed at 0.15 whatever the soldier's own. The offset comes after, since
    // setting the position would wipe it out: an unparented footstep, offset by -0.08, ends at
    // 0.07.
    effect.transform().SetPosition(glm::vec3(own.x, 0.15f, own.z));
    effect.transform().SetLocalPosition(effect.transform().localPosition() + positionOffset);
}

void AnimationController::InstantiateSplash(const TemplatePtr& splash) {
    GameObject& made = engine().Instantiate(splash);
    made.transform().SetPosition(transform().position());
    Splash* blot = made.GetComponent<Splash>();
    // The object made stays in the scene, with its template's colour and size.
    if (!blot) {
        Log::Error("splash template '" + made.name + "' has no Splash behaviour");
        return;
    }
    blot->SetColor(_entity ? _entity->color : Color(1.f));
    // One draw serves all three axes, so the blot grows without changing shape.
    const float r = engine().presentationRandom().Range(1.f, 2.f);
    blot->SetScale(glm::vec3(r));
}

void AnimationController::FootStep() {
    FireParticles(ParticlesEnum::FootSteps, glm::vec3(0.06f), glm::vec3(0.f, -0.08f, -0.04f), false);
}

void AnimationController::Merged(Entity& /*into*/) {
    FireParticles(ParticlesEnum::Merged1, false);
}

void AnimationController::Merge() {
    FireParticles(ParticlesEnum::Merge1, false);
}

TemplatePtr AnimationController::RandomSplash() const {
    const std::string key = "splash" + std::to_string(engine().presentationRandom().Range(1, 6));
    return TemplatesReference::instance->templatesRefDict.at(key);
}

void AnimationController::Burst(float scale, glm::vec3 offset, const char* sound, int vibrationMs,
                                float shakeDuration, float shakeMagnitude) {
    // Sound and shake are skipped when their managers are absent; the vibration is asked for
    // regardless.
    FireParticles(ParticlesEnum::Death2, glm::vec3(scale), offset, false);
    if (SoundManager::instance) SoundManager::instance->PlaySound(SoundClips::kExplosions.name, sound);
    Vibration::Pulse(vibrationMs);
    if (CameraShake::instance) CameraShake::instance->TriggerShake(shakeDuration, shakeMagnitude);
}

Sequence AnimationController::BossDeathParticles(float shortDelay, float mediumDelay, float longDelay) {
    co_await Wait(mediumDelay);
    Burst(0.12f, {0.05f, 0.f, -0.04f}, "3", 20, 0.08f, 0.07f);
    co_await Wait(shortDelay);
    Burst(0.21f, {0.f, 0.f, 0.f}, "2", 50, 0.14f, 0.12f);
    co_await Wait(shortDelay);
    Burst(0.13f, {-0.1f, 0.f, 0.05f}, "1", 20, 0.09f, 0.08f);
    co_await Wait(shortDelay);
    Burst(0.32f, {0.05f, 0.f, -0.04f}, "3", 50, 0.12f, 0.16f);
    co_await Wait(longDelay);
    InstantiateSplash(RandomSplash());
    Burst(0.5f, {0.f, 0.f, 0.f}, "0", 100, 0.12f, 0.16f);
    // Last, because the splash and the blasts read this object's position. None of them is
    // parented to it, so they outlive it.
    engine().Destroy(gameObject());
}

}  // namespace mf
