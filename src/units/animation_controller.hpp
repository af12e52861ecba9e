/*
 * Callers first hand over the animator and entity through Init. The short calls then set animator
 * parameters or play states, while the effect calls create separate objects. Death and BossDeath
 * are alternative ends: the first leaves the object to its caller, the second destroys it once its
 * sequence has run.
 */
#pragma once
// Drives a soldier's animation state machine and spawns its particle effects and ground splashes,
// including the staged explosion that ends a boss (or the last ally).

#include <string>

#include <glm/glm.hpp>

#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "units/presentation_enums.hpp"

namespace mf {

class Entity;

class AnimationController : public Behaviour {
public:
    void Init(Animator* animator, Entity* entity);
    void FireAnimation(const std::string& name);
    void SetSpeed(float speed);
    void SetAttackSpeed(float speed);
    void SetAttacking(bool attacking);
    void SetDead(bool dead);
    void Attack();
    void KnockBack();
    void Victory();
    void Celebrate();
    void Death(float unused = 0.f);
    void BossDeath();
    void FireParticles(ParticlesEnum particles, bool setParent);
    void FireParticles(ParticlesEnum particles, glm::vec3 scale, glm::vec3 positionOffset, bool setParent);
    void InstantiateSplash(const TemplatePtr& splash);
    void FootStep();
    void Merged(Entity& into);
    void Merge();

    // Waits mediumDelay before the first blast, shortDelay before each of the next three and
    // longDelay before the last.
    Sequence BossDeathParticles(float shortDelay, float mediumDelay, float longDelay);

    Animator* animator() const { return _animator.get(); }

private:
    TemplatePtr RandomSplash() const;
    void Burst(float scale, glm::vec3 offset, const char* sound, int vibrationMs, float shakeDuration,
               float shakeMagnitude);

    Ref<Animator> _animator;
    std::string _speedField = "MoveSpeed";
    std::string _attackSpeedField = "AttackSpeed";
    std::string _attackingField = "Attacking";
    // Entity::CommonReset clears this flag by the literal name "Dead", so the two must match for a
    // revived soldier.
    std::string _deadField = "Dead";
    Ref<Entity> _entity;
};

}  // namespace mf
