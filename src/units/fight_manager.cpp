/*
 * Keeps a battle's soldiers in lists of idle enemies, engaged enemies and allies, and turns their
 * reports into the course of the level. A spawned enemy waits among the idle until its attack is
 * reported, which moves it to the engaged; allies draw targets from that list while a fight is on,
 * and the fight ends when a death empties it. Deaths also decide the outcome: the last boss wins
 * the level, the last ally with nobody queued loses it. Either ending sets isFinished, then leaves
 * the rest to a delayed sequence.
 */
#include "units/fight_manager.hpp"

#include <algorithm>
#include <limits>

#include "analytics/proto_events.hpp"
#include "army/army_mover.hpp"
#include "army/army_position.hpp"
#include "army/camera_handler.hpp"
#include "army/castle_manager.hpp"
#include "flow/black_screen_overlay.hpp"
#include "grid/merge_grid_manager.hpp"
#include "hud/black_screen_chest.hpp"
#include "hud/coins.hpp"
#include "hud/progress_bar.hpp"
#include "level/map_loader.hpp"
#include "platform/log.hpp"
#include "state/game_static.hpp"
#include "state/saturating.hpp"
#include "state/time_manager.hpp"
#include "units/animation_controller.hpp"
#include "units/entity.hpp"
#include "units/path_finder.hpp"

namespace mf {

namespace {
void Remove(std::vector<Ref<Entity>>& list, const Entity& entity) {
    // Destroyed entries go too: the lists hold living soldiers only.
    std::erase_if(list, [&](const Ref<Entity>& e) { return !e || e.get() == &entity; });
}

bool Contains(const std::vector<Ref<Entity>>& list, const Entity& entity) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<Entity>& e) { return e.get() == &entity; });
}

// Falls back to 0 when there is no game state, so the level events can still be reported.
int CurrentLevel() {
    return GameStatic::instance ? GameStatic::instance->level : 0;
}
}  // namespace

void FightManager::Awake() {
    instance = this;
}

void FightManager::Update() {
    // The pointer may stay down for many frames. isGameStarted lets the first one through and
    // stops the rest, since OnGameStart does no check of its own.
    if (engine().input().pointerHeld() && !isGameStarted) OnGameStart();
}

void FightManager::OnGameStart() {
    ProtoEvents::LevelStart(CurrentLevel());
    isGameStarted = true;
}

void FightManager::OnEntitySpawn(Entity& entity) {
    if (entity.isAlly) {
        if (!Contains(allyList, entity)) allyList.emplace_back(entity);
        return;
    }
    if (entity.isBoss) ++_bossCount;
    if (!Contains(enemyList, entity)) {
        enemyList.emplace_back(entity);
        // The allies' notes on how far off the idle enemies are were taken without this newcomer,
        // so they no longer hold.
        _standingEnemies.Forget();
    }
}

void FightManager::OnEntityAttack(Entity& entity) {
    isFighting = true;
    if (entity.isAlly) return;
    if (entity.isBoss) isBossAttacked = true;
    Remove(enemyList, entity);
    // Attacks may be reported repeatedly for the same enemy; the test keeps it listed once.
    if (!Contains(enemyFightingList, entity)) enemyFightingList.emplace_back(entity);
}

Entity* FightManager::TargetProvider(Entity& entity) {
    // Distance sets no limit during a fight: an ally gets the nearest engaged enemy however far
    // off, and idle enemies are left out until they are engaged.
    if (isFighting) return entity.GetNearest(entity.isAlly ? enemyFightingList : allyList);
    // Enemies never start a fight.
    if (!entity.isAlly) return nullptr;
    return AggroTarget(entity);
}

Entity* FightManager::AggroTarget(Entity& ally) {
    PathFinder* finder = ally._pathFinder.get();
    if (!finder || !finder->alive()) {
        Entity* nearest = ally.GetNearest(enemyList);
        if (!nearest) return nullptr;
        return ally.DistanceFrom(*nearest) < _distanceForAggro ? nearest : nullptr;
    }
    const glm::vec3 from = finder->transform().position();
    // Spares the search through the idle enemies while the ally's last note still rules out one
    // within the aggro distance.
    if (_standingEnemies.Clear(enemyList, ally.aggroClearance, from, _distanceForAggro)) return nullptr;
    Entity* nearest = ally.GetNearest(enemyList);
    // Without an enemy the reach is infinite, so an empty field is noted too. The test below is
    // strict: with an aggro distance of 1, an enemy at 0.8 is returned and one at exactly 1 is
    // not.
    const float reach = nearest ? ally.DistanceFrom(*nearest) : std::numeric_limits<float>::infinity();
    ally.aggroClearance = _standingEnemies.Note(enemyList, from, reach);
    return nearest && reach < _distanceForAggro ? nearest : nullptr;
}

void FightManager::OnEntityDie(Entity& entity) {
    if (entity.isAlly) {
        Remove(allyList, entity);
        // Allies still queued at the merge grid keep the level going after the last one on the
        // track falls. A missing grid counts as an empty queue.
        const bool queueEmpty =
            !MergeGridManager::instance || MergeGridManager::instance->futureAllyLst.empty();
        if (allyList.empty() && queueEmpty) OnGameLoose(entity);
        return;
    }
    ++_defeatedEnemyCount;
    Remove(enemyFightingList, entity);
    if (enemyFightingList.empty()) {
        if (ArmyMover::instance) ArmyMover::instance->UpdateZ();
        isFighting = false;
    }
    if (entity.isBoss) {
        // With two bosses the first death takes the count from 2 to 1 and play goes on; the second
        // brings it to 0 and wins.
        --_bossCount;
        if (_bossCount == 0) OnGameWin(entity);
    }
}

void FightManager::OnGameWin(Entity& lastBoss) {
    // A level ends once: a boss falling after a loss must not turn it into a win.
    if (isFinished) return;
    _isWon = true;
    // Reported before the stored level is raised: winning level 4 reports 4, and only then is 5
    // saved.
    ProtoEvents::LevelComplete(CurrentLevel());
    if (GameStatic::instance) {
        GameStatic& state = *GameStatic::instance;
        state.SetLevelAndCoins(SaturatingAdd(state.level, 1), SaturatingAdd(state.coins, 150));
    }
    // Looping over a copy keeps the iteration valid even if a soldier's reaction changes the list.
    const std::vector<Ref<Entity>> allies = allyList;
    for (const Ref<Entity>& ally : allies)
        if (ally) ally->Victory();
    if (TimeManager::instance) TimeManager::instance->BossSlowMotion();
    isFinished = true;
    if (lastBoss._animationController) lastBoss._animationController->BossDeath();
    if (CameraHandler::instance) CameraHandler::instance->SeeBoss(lastBoss);
    if (MergeGridManager::instance) MergeGridManager::instance->ClearGrid();
    StartSequence(CastleCelebrations());
}

Sequence FightManager::CastleCelebrations() {
    co_await Wait(bossDeathDelay);
    if (CameraHandler::instance) CameraHandler::instance->SeeCastle();
    if (MapLoader::instance)
        for (const Ref<GameObject>& wall : MapLoader::instance->wallList)
            if (wall) engine().Destroy(*wall);
    if (ProgressBar::instance) ProgressBar::instance->Win();
    if (CastleManager::instance)
        CastleManager::instance->Celebrate();
    else
        Log::Error("FightManager: the level has no castle to celebrate at");
    if (ArmyPosition::instance) ArmyPosition::instance->PlaceInFrontOfCastle();
    // The chest normally takes the player on to the next level; without one the scene moves on alone.
    if (!CastleManager::instance || !CastleManager::instance->_chest) {
        if (CastleManager::instance) Log::Error("FightManager: the castle has no reward chest");
        StartSequence(ChestlessSceneChange());
    }
}

Sequence FightManager::ChestlessSceneChange() {
    co_await Wait(chestlessSceneChangeDelay);
    if (BlackScreenOverlay::instance) BlackScreenOverlay::instance->UpdateScene();
}

void FightManager::OnGameLoose(Entity& entity) {
    // A level ends once: the last ally falling after the boss must not turn a win into a loss.
    if (isFinished) return;
    ProtoEvents::LevelFail(CurrentLevel());
    isFinished = true;
    if (entity._animationController) entity._animationController->BossDeath();
    if (CameraHandler::instance) CameraHandler::instance->SeeBoss(entity);
    if (MergeGridManager::instance) MergeGridManager::instance->ClearGrid();
    Log::Debug("Game Loose");
    const std::vector<Ref<Entity>> enemies = enemyFightingList;
    for (const Ref<Entity>& enemy : enemies)
        if (enemy) enemy->Celebrate();
    StartSequence(AfterLoose());
}

Sequence FightManager::AfterLoose() {
    co_await Wait(2.f);
    if (BlackScreenOverlay::instance) BlackScreenOverlay::instance->UpdateScene();
}

// Each step checks its own instance, so the chest screen is shown even where there are no coins.
void FightManager::AfterEndAnimation() {
    if (Coins::instance)
        if (auto* canvas = Coins::instance->gameObject().GetComponentInParent<Canvas>())
            canvas->sortOrder = 1;
    if (BlackScreenChest::instance) BlackScreenChest::instance->Show(0.8f);
}

}  // namespace mf
