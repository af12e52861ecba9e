#pragma once
// The battle's books: the lists of soldiers, whether a fight is on, the targets handed out, the start
// of the level on the first touch, and the end of the level (all bosses dead, or no ally left).

#include <vector>

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "units/standing_foes.hpp"

namespace mf {

class Entity;

class FightManager : public Behaviour {
public:
    static inline Instance<FightManager> instance;

    bool isFighting = false;
    bool isBossAttacked = false;
    bool isFinished = false;
    bool isGameStarted = false;
    float bossDeathDelay = 2.f;
    std::vector<Ref<Entity>> enemyList;
    std::vector<Ref<Entity>> enemyFightingList;
    std::vector<Ref<Entity>> allyList;
    static constexpr float _distanceForAggro = 1.f;
    // Seconds between the celebration and the scene change while no chest takes the player on.
    float chestlessSceneChangeDelay = 3.f;

    void Awake() override;
    void Update() override;

    void OnEntitySpawn(Entity& entity);
    void OnEntityAttack(Entity& entity);
    void OnEntityDie(Entity& entity);
    Entity* TargetProvider(Entity& entity);
    void OnGameStart();
    void OnGameWin(Entity& lastBoss);
    void OnGameLoose(Entity& entity);
    Sequence CastleCelebrations();
    Sequence AfterLoose();
    void AfterEndAnimation();

    int bossCount() const { return _bossCount; }
    // Enemies that died in this level (queued as allies or paid out).
    int defeatedEnemyCount() const { return _defeatedEnemyCount; }
    bool isWon() const { return _isWon; }

private:
    // The nearest idle enemy within the aggro distance of an ally, or nullptr.
    Entity* AggroTarget(Entity& ally);
    Sequence ChestlessSceneChange();
    StandingFoes _standingEnemies;
    int _bossCount = 0;
    int _defeatedEnemyCount = 0;
    bool _isWon = false;
};

}  // namespace mf
