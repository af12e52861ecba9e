#pragma once
// One soldier on the track, for either side: its life from initialisation to death, its targets, its
// attack cadence, and the reuse of a defeated enemy's body as a new ally.

#include <cstdint>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/particles.hpp"
#include "platform/physics.hpp"
#include "state/common.hpp"
#include "units/rotation_writer.hpp"
#include "units/standing_foes.hpp"
#include "units/war_class_enum.hpp"

namespace mf {

class AnimationController;
class AnimatorOverrider;
class FightManager;
class ItemSlot;
class PathFinder;
class Stats;
class WarClass;

class Entity : public Behaviour {
public:
    // Set only by Attack, which marks the soldier engaged first: an enemy never engaged has none.
    Ref<Entity> target;
    Ref<Stats> stats;
    Ref<WarClass> warClass;
    Ref<AnimationController> _animationController;
    bool isAlly = false;
    bool isDead = false;
    bool isBoss = false;
    Color color{1.f};
    Ref<ItemSlot> itemSlot;
    // The fight manager's note of this ally's last search for an enemy to engage.
    StandingFoes::Clearance aggroClearance;

    // Set on the template.
    Ref<PathFinder> _pathFinder;
    Ref<Animator> _animator;
    Ref<AnimatorOverrider> _animatorOverrider;
    TemplatePtr _mergeBallTemplate;
    Ref<GameObject> _wowEffect;
    Ref<ParticleSystem> _deathSmoke;

    static const Color allyColor;
    static const Color enemyColor;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    // The record of a chunk cell; an enemy is initialised from it, an ally ignores it.
    void CustomInit(const nlohmann::json& param);
    void InitAlly(ItemSlot& iitemSlot);
    void SetClass(WarClassEnum warClassEnum, int mergeLevel);
    void UpgradeFromMerge();
    void DieFromMerge(Entity& target2);
    void Die();

    void RefreshTarget();
    void Attack(Entity* newTarget);
    void CallFriendsForFight();
    void Celebrate();
    void Victory();

    Entity* GetNearest(const std::vector<Ref<Entity>>& targetsList) const;
    void MoveTo(Entity& moveTarget);
    void MoveTo(glm::vec3 destination);
    void LerpMoveTo(glm::vec3 destination);
    float DistanceFrom(const Entity& other) const;

    void ChangeColor(Color newColor);
    void InitAnimationController();

    bool isAttacking() const { return _isAttacking; }
    bool isCelebrating() const { return _isCelebrating; }
    double lastAttackTime() const { return _lastAttackTimestsamp; }

    // The formation anchor of the ally's slot, or nullptr.
    Transform* AllyAnchor() const;

private:
    void InitEnemy(const nlohmann::json& param);
    void CommonReset();
    void CommonInit();
    void CommonDeath();
    // A living soldier of the other side.
    bool IsLiveFoe(const Entity* entity) const {
        return entity && entity->alive() && !entity->isDead && entity->isAlly != isAlly;
    }
    bool IsEntityDead(const Entity* entity);
    // The fight manager the soldier was listed with, or the current one should that be gone. Inline, with
    // the search for the current one out of line: every frame and step ask.
    FightManager* Fight() const {
        if (FightManager* listed = _fight.get()) return listed;
        return CurrentFight();
    }
    [[gnu::noinline]] static FightManager* CurrentFight();
    // The target while it is a living foe; otherwise it is dropped and this is nullptr. IsEntityDead of
    // the target, looked up once.
    Entity* LiveTarget() {
        Entity* t = target.get();
        if (IsLiveFoe(t)) return t;
        target.Reset();
        return nullptr;
    }
    void OnStopAttacking();
    // RefreshTarget once the target is known to be missing (and so reset).
    void FindTarget(FightManager& fight);
    // The frame and the step of a soldier that can fight, out of line from the hooks' first test.
    [[gnu::noinline]] void Act();
    [[gnu::noinline]] void Step();

    bool _isAttacking = false;
    bool _calledFriends = false;
    bool _inited = false;
    bool _fightOneTime = false;
    // The game clock is kept in double: the interval test is exact and long runs keep their precision.
    double _lastAttackTimestsamp = -std::numeric_limits<double>::infinity();
    Ref<Collider> _collider;
    // Read every frame and step: a kept Ref is cheaper to read than the engine's instance slot.
    Ref<FightManager> _fight;
    bool _isCelebrating = false;
    glm::vec3 _deathSmokeBasePos{0.f};
    Common::LookRotationYMemo _facing;
    RotationWriter _turn;
    // A step that only turned the soldier to its foe and found it turned already. While neither has moved
    // since (their world versions; both under a parent, whose versions follow every move) and the class's
    // ranges are the same, the step would find the same again.
    struct Stand {
        uint64_t selfVersion = 0, foeVersion = 0;
        uint64_t foe = 0;  // the packed id of the foe; 0 while nothing is kept
        float attackRange = 0.f, stopRange = 0.f;
        bool Holds(const Transform& self, const Entity& living, const WarClass& cls) const;
    } _stand;
};

}  // namespace mf
