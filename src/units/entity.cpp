#include "units/entity.hpp"

#include <algorithm>

#include "army/army_position.hpp"
#include "audio/sound_clips.hpp"
#include "audio/sound_manager.hpp"
#include "audio/vibration.hpp"
#include "grid/item_slot.hpp"
#include "grid/merge_ball.hpp"
#include "grid/merge_grid_manager.hpp"
#include "grid/slot.hpp"
#include "grid/stats.hpp"
#include "level/level_file.hpp"
#include "platform/render.hpp"
#include "platform/trail.hpp"
#include "state/common.hpp"
#include "units/animation_controller.hpp"
#include "units/animations_reference.hpp"
#include "units/animator_overrider.hpp"
#include "units/archer.hpp"
#include "units/boss_look.hpp"
#include "units/color_manager.hpp"
#include "units/fight_manager.hpp"
#include "units/path_finder.hpp"
#include "units/side_tint.hpp"
#include "units/warrior.hpp"

namespace mf {

const Color Entity::allyColor = Common::ColorFromHex("2ec4b6");
const Color Entity::enemyColor = Common::ColorFromHex("ff5499");

void Entity::Awake() {
    if (!stats) stats = gameObject().GetComponent<Stats>();
    if (!_animationController) _animationController = gameObject().GetComponent<AnimationController>();
    if (!_pathFinder) _pathFinder = gameObject().GetComponent<PathFinder>();
    if (!_animator) _animator = gameObject().GetComponent<Animator>();
    if (!_animatorOverrider) _animatorOverrider = gameObject().GetComponent<AnimatorOverrider>();
}

void Entity::CustomInit(const nlohmann::json& param) {
    if (!isAlly) InitEnemy(param);
}

void Entity::InitEnemy(const nlohmann::json& param) {
    // Read first: a bad record stops here, before the soldier is reset or registered half made.
    const SoldierRecord record = ReadSoldierRecord(param, "human record");
    CommonReset();
    isAlly = false;
    isBoss = record.isBoss;
    if (isBoss)
        if (auto* look = gameObject().GetComponent<BossLook>()) look->SetEnabled(true);
    CommonInit();
    SetClass(WarClass::ClassFromName(record.warClass), record.mergeLevel);
    Celebrate();
}

void Entity::InitAlly(ItemSlot& iitemSlot) {
    CommonReset();
    isAlly = true;
    itemSlot = iitemSlot;
    CommonInit();
}

// _fightOneTime and _isAttacking are kept across a reset on purpose: the upkeep rules read them.
void Entity::CommonReset() {
    if (warClass) warClass->health = warClass->maxHealth;
    if (_animator) {
        _animator->Play("Fast Run");
        _animator->applyRootMotion = false;
        _animator->SetBool("Dead", false);
    }
    target.Reset();
    isDead = false;
    isBoss = false;
    _calledFriends = false;
    _lastAttackTimestsamp = -std::numeric_limits<double>::infinity();
    _isCelebrating = false;
}

void Entity::CommonInit() {
    color = isAlly ? allyColor : enemyColor;
    ChangeColor(color);
    if (!_inited) {
        if (_deathSmoke) _deathSmokeBasePos = _deathSmoke->transform().localPosition();
        _inited = true;
        _collider = gameObject().GetComponent<Collider>();
        if (_pathFinder) _pathFinder->Init(_animationController.get(), 0.5f);
        InitAnimationController();
    }
    FightManager& fight = *FightManager::instance;
    _fight = fight;
    fight.OnEntitySpawn(*this);
}

FightManager* Entity::CurrentFight() {
    return FightManager::instance.get();
}

void Entity::SetClass(WarClassEnum warClassEnum, int mergeLevel) {
    if (!warClass || warClassEnum != warClass->warClassId) {
        if (warClass) engine().Destroy(*warClass);
        // Tanks fight with the warrior behaviour; only their clips, chosen below by the class asked for,
        // are their own.
        WarClass& attached = warClassEnum == WarClassEnum::Archer
                                 ? static_cast<WarClass&>(gameObject().AddComponent<Archer>())
                                 : static_cast<WarClass&>(gameObject().AddComponent<Warrior>());
        warClass = attached;
        attached.Init(_animationController.get());
        if (_animatorOverrider)
            _animatorOverrider->SetAnimationController(std::make_shared<AnimatorController>(
                *AnimationsReference::instance->animationsRefDict.at(warClassEnum)));
        InitAnimationController();
    }
    // Recomputes the class numbers only when the level changes; the template's badge starts at 0 so the
    // first level asked for always does.
    stats->SetMergeLevel(mergeLevel);
}

void Entity::InitAnimationController() {
    if (_animationController) _animationController->Init(_animator.get(), this);
}

void Entity::ChangeColor(Color newColor) {
    if (auto* renderer = gameObject().GetComponentInChildren<MeshRenderer>(true)) renderer->color = newColor;
    if (auto* tint = gameObject().GetComponent<SideTint>()) tint->Apply(newColor);
}

void Entity::Celebrate() {
    transform().Rotate(glm::vec3(0.f, 180.f, 0.f), Space::Self);
    if (_animationController) {
        _animationController->SetSpeed(0.f);
        _animationController->Celebrate();
    }
    _isCelebrating = true;
}

void Entity::Victory() {
    if (!_animationController) return;
    _animationController->SetSpeed(0.f);
    _animationController->Victory();
}

Transform* Entity::AllyAnchor() const {
    // Each link of the chain looked up once: the bot and the camera ask for every ally every frame.
    const ItemSlot* card = itemSlot.get();
    const Slot* slot = card ? card->parent.get() : nullptr;
    return slot ? slot->allyAnchor.get() : nullptr;
}

void Entity::Update() {
    // An enemy that never engaged has never had a target, starts nothing and waits to be called. The
    // test stands apart from the rest, so that such a frame saves and restores no registers.
    if (isDead || !(isAlly || _fightOneTime)) return;
    Act();
}

void Entity::Act() {
    FightManager* fight = Fight();
    if (!fight) return;

    // A blow needs a living foe within the class's attack range. The last attack time starts at minus
    // infinity, so the first blow falls as soon as the target is in range.
    Entity* foe = LiveTarget();
    if (foe) {
        WarClass* const cls = warClass.get();
        PathFinder* const finder = _pathFinder.get();
        if (cls && engine().time().time() - _lastAttackTimestsamp > cls->attackSpeed && finder &&
            finder->DistanceFrom(foe) < cls->attackRange) {
            _lastAttackTimestsamp = engine().time().time();
            _isAttacking = true;
            if (_animationController) {
                _animationController->Attack();
                _animationController->SetAttacking(true);
            }
            cls->Attack(*foe);
            // The blow may have ended the level and with it this scene's soldiers.
            if (!alive() || isDead) return;
            foe = LiveTarget();
        }
    }

    const bool engaged = isAlly ? fight->isFighting : _fightOneTime;
    if (engaged && !foe) {
        OnStopAttacking();
        FindTarget(*fight);
    } else if (_isAttacking && isAlly && !fight->isFighting) {
        OnStopAttacking();
    } else if (isAlly && !fight->isFighting && !foe) {
        // An idle ally's aggro check: the fight manager offers only an enemy within the aggro distance.
        FindTarget(*fight);
    }
}

void Entity::FixedUpdate() {
    // An enemy that never engaged has never had a target and stands where the level put it.
    if (!(isAlly || _fightOneTime)) return;
    Step();
}

void Entity::Step() {
    if (isDead) {
        target.Reset();
        return;
    }
    FightManager* fight = Fight();
    if (!fight) return;

    if (isAlly) {
        const bool frozen =
            fight->isFinished && !(ArmyPosition::instance && ArmyPosition::instance->placedInFrontOfCastle);
        if (frozen) return;
        if (!fight->isFighting) {
            if (Transform* anchor = AllyAnchor()) {
                const glm::vec3 a = anchor->position();
                const glm::vec3 here = transform().position();
                const glm::vec3 destination(a.x, here.y, a.z);
                if (!Approximately(here, destination)) {
                    _isCelebrating = false;
                    _pathFinder->LerpMoveTo(destination);
                } else if (!_isCelebrating) {
                    Celebrate();
                }
            }
        }
    }
    if (fight->isFinished) return;
    // Most soldiers have no target: that is asked first, and dropping a dead one early changes nothing.
    Entity* const living = LiveTarget();
    if (!living) return;
    const WarClass* const cls = warClass.get();
    PathFinder* const finder = _pathFinder.get();
    if (!cls || !finder) return;
    // A living opponent: the attack-range test of a blow, without finding the target again. Turning on the
    // spot moves neither soldier, so the one distance serves both tests and the step after them.
    Transform& self = transform();
    Transform& foe = living->transform();
    if (_stand.Holds(self, *living, *cls)) return;
    _stand.foe = 0;
    const glm::vec3 foePosition = foe.position();
    const float distance = Common::Distance3D(self.position(), foePosition);
    if (distance < cls->attackRange) {
        // Both positions were just read, so any move from now on counts in their versions.
        const uint64_t before = self.worldVersion();
        _turn.Set(self, _facing(self, foePosition));
        if (distance > cls->stopMoveToTargetRange)
            finder->MoveTo(foePosition);
        else if (self.worldVersion() == before && self.parent() && foe.parent())
            _stand = {before, foe.worldVersion(), living->id().packed(), cls->attackRange,
                      cls->stopMoveToTargetRange};
    } else {
        finder->MoveTo(foePosition);
    }
}

bool Entity::Stand::Holds(const Transform& self, const Entity& living, const WarClass& cls) const {
    return foe == living.id().packed() && selfVersion == self.worldVersion() &&
           foeVersion == living.transform().worldVersion() && attackRange == cls.attackRange &&
           stopRange == cls.stopMoveToTargetRange;
}

void Entity::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Entity")) {
        if (_collider) engine().physics().IgnoreCollision(*_collider, other);
    } else if (other.gameObject().CompareTag("Obstacle") && isAlly) {
        Transform* anchor = AllyAnchor();
        if (anchor && Common::Distance2D(transform().position(), anchor->position()) < 0.7f) Die();
    }
}

bool Entity::IsEntityDead(const Entity* entity) {
    if (!IsLiveFoe(entity)) {
        if (entity == target.get()) target.Reset();
        return true;
    }
    return false;
}

void Entity::OnStopAttacking() {
    if (!_isAttacking) return;
    _isAttacking = false;
    if (_animationController) _animationController->SetAttacking(false);
}

void Entity::RefreshTarget() {
    if (LiveTarget()) return;
    FindTarget(*FightManager::instance);
}

void Entity::FindTarget(FightManager& fight) {
    // With no target held, Attack would turn away none.
    if (Entity* found = fight.TargetProvider(*this)) Attack(found);
}

void Entity::Attack(Entity* newTarget) {
    if (isDead || newTarget == target.get() || IsEntityDead(newTarget)) return;
    _fightOneTime = true;
    target = newTarget;
    FightManager& fight = *FightManager::instance;
    if (isAlly) {
        if (fight.isFighting) {
            fight.OnEntityAttack(*this);
            CallFriendsForFight();
        } else {
            fight.OnEntityAttack(*this);
        }
    } else {
        const bool hadCalled = _calledFriends;
        fight.OnEntityAttack(*this);
        if (!hadCalled) CallFriendsForFight();
    }
    if (Entity* taken = LiveTarget(); taken && IsEntityDead(taken->target.get())) taken->RefreshTarget();
}

void Entity::CallFriendsForFight() {
    FightManager& fight = *FightManager::instance;
    if (isAlly) {
        // Walked in place: a call to arms, however far it spreads, lists no soldier and kills none, so the
        // list stands as it is.
        const std::vector<Ref<Entity>>& allies = fight.allyList;
        for (size_t i = 0; i < allies.size(); ++i)
            if (Entity* ally = allies[i].get(); ally && ally != this) ally->RefreshTarget();
        return;
    }
    _calledFriends = true;
    std::vector<Ref<Entity>> called;
    for (const Ref<Entity>& enemy : fight.enemyList)
        if (enemy && enemy.get() != this &&
            Common::Distance3D(enemy->transform().position(), transform().position()) < 1.f)
            called.push_back(enemy);
    for (const Ref<Entity>& enemy : called)
        if (enemy) enemy->RefreshTarget();
}

Entity* Entity::GetNearest(const std::vector<Ref<Entity>>& targetsList) const {
    if (!_pathFinder) return nullptr;
    return _pathFinder->GetNearest(targetsList);
}

void Entity::MoveTo(Entity& moveTarget) {
    _pathFinder->MoveTo(moveTarget);
}
void Entity::MoveTo(glm::vec3 destination) {
    _pathFinder->MoveTo(destination);
}
void Entity::LerpMoveTo(glm::vec3 destination) {
    _pathFinder->LerpMoveTo(destination);
}
float Entity::DistanceFrom(const Entity& other) const {
    return _pathFinder->DistanceFrom(&other);
}

void Entity::Die() {
    if (isAlly && itemSlot) itemSlot->Die();
    if (isDead) return;
    if (SoundManager::instance) {
        SoundManager::instance->PlayRandomSound(SoundClips::kEntityDeath.name, transform().position());
        SoundManager::instance->PlayRandomSound(SoundClips::kEntityShout.name, transform().position());
    }
    CommonDeath();
    // The card recomputed the steering limits while this soldier was still listed: once more now that
    // it is gone, so that losing the outermost column widens them.
    if (isAlly && ArmyPosition::instance) ArmyPosition::instance->UpdateAnchorLimit();
    if (FightManager::instance && FightManager::instance->isFinished) return;

    if (_animator) _animator->applyRootMotion = true;
    if (_animationController) _animationController->Death();

    Transform* parentOfBody = transform().parent();
    if (_deathSmoke) {
        Transform& smoke = _deathSmoke->transform();
        // A revived body dies a second time: its smoke was left where it first fell.
        if (!smoke.IsChildOf(transform())) {
            smoke.SetParent(&transform(), false);
            smoke.SetLocalPosition(_deathSmokeBasePos);
        }
        if (auto* manager = _deathSmoke->gameObject().GetComponent<ColorManager>())
            manager->ApplyColor(color);
        // Out of the body, so that it outlives the soldier.
        smoke.SetParent(parentOfBody, true);
        _deathSmoke->Play();
    }

    if (!isAlly) {
        const bool paid =
            MergeGridManager::instance->AddAllyQueue(warClass->warClassId, stats->mergeLevel, *this);
        if (_wowEffect) {
            GameObject& wow = *_wowEffect;
            wow.SetActive(true);
            wow.transform().SetParent(parentOfBody, true);
            wow.transform().SetLocalScale(glm::vec3(0.05f));
            wow.transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        }
        // Queued: the body stays where it fell, and the card made for it revives this very soldier.
        if (paid) engine().Destroy(gameObject());
    } else {
        engine().Destroy(gameObject());
    }
}

void Entity::CommonDeath() {
    if (isDead) return;
    isDead = true;
    OnStopAttacking();
    FightManager::instance->OnEntityDie(*this);
    if (isAlly) Vibration::Pulse(10 * (stats ? stats->mergeLevel : 1));
}

void Entity::UpgradeFromMerge() {
    stats->Bounce();
    if (_animationController) _animationController->FireParticles(ParticlesEnum::Merge1, false);
}

void Entity::DieFromMerge(Entity& target2) {
    if (isDead) return;
    CommonDeath();
    if (itemSlot) itemSlot->Die();
    if (_animationController) _animationController->FireParticles(ParticlesEnum::Merged1, false);

    if (_mergeBallTemplate) {
        GameObject& ball = engine().Instantiate(_mergeBallTemplate, transform().parent());
        if (auto* renderer = ball.GetComponentInChildren<MeshRenderer>(true))
            renderer->color = allyColor * 10.f;
        if (auto* trail = ball.GetComponentInChildren<TrailRenderer>(true)) {
            trail->startColor = allyColor;
            trail->endColor = Common::ColorFromHex("FFFFFF00");
        }
        ball.transform().SetPosition(transform().position() +
                                     glm::vec3(0.f, 0.5f * transform().localScale().y, 0.f));
        if (auto* mergeBall = ball.GetComponent<MergeBall>())
            mergeBall->Fire(target2, ParticlesEnum::Merged1);
    }
    engine().Destroy(gameObject());
    Vibration::Pulse(20);
}

}  // namespace mf
