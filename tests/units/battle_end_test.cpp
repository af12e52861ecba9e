// The end of a level: the last boss's death wins at once (reward stored, slow motion), the last ally's
// death loses unless a defeated enemy waits to join, and a level played through the pointer to a loss.

#include "army/battle_fixture.hpp"
#include "flow/black_screen_overlay.hpp"

namespace mf::test {
namespace {

using LevelEnd = BattleTest;

TEST_F(LevelEnd, TheFirstOfTwoBossesDoesNotWinTheSecondDoesAndTheRewardIsStoredAtOnce) {
    StartLevel({{2, 0, "warrior"}});
    SettleFormation();
    const glm::vec3 a = AllyAt(2, 0).transform().position();
    Entity& first = Enemy(a.x - 0.1f, a.z + 0.6f, Record("warrior", 2, true));
    Entity& second = Enemy(a.x + 0.1f, a.z + 0.7f, Record("warrior", 2, true));
    Enemy(a.x, a.z + 6.f);  // an ordinary enemy further on does not keep the level open
    EXPECT_EQ(fight().bossCount(), 2);
    Frames(1);
    ASSERT_TRUE(fight().isFighting);
    const int level = GameStatic::instance->level, coins = GameStatic::instance->coins;

    Kill(first);
    Frames(1);
    EXPECT_FALSE(fight().isFinished);
    EXPECT_EQ(fight().bossCount(), 1);
    EXPECT_EQ(engine.time().timeScale(), 1.f);

    Kill(second);
    EXPECT_TRUE(fight().isFinished);
    EXPECT_TRUE(fight().isWon());
    EXPECT_EQ(engine.prefs().GetInt("level"), level + 1) << "stored in the death's own call";
    EXPECT_EQ(engine.prefs().GetInt("coins"), coins + 150);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.2f);
    EXPECT_FALSE(fight().isFighting);

    // The army stays frozen while the boss explodes, then lines up in front of the castle.
    const float moverZ = mover().transform().position().z;
    Hold(TrackPoint());
    Seconds(1.f);
    EXPECT_EQ(mover().transform().position().z, moverZ);
    EXPECT_FALSE(formation().placedInFrontOfCastle);
    ASSERT_TRUE(RunUntil([&] { return formation().placedInFrontOfCastle; }, 60 * 10));
    EXPECT_EQ(GameStatic::instance->level, level + 1) << "a win is counted once";
}

TEST_F(LevelEnd, AWinStoresLevelAndCoinsInOneSaveAndARichPlayerStaysRich) {
    StartLevel({{2, 0, "warrior"}});
    SettleFormation();
    const glm::vec3 a = AllyAt(2, 0).transform().position();
    Entity& boss = Enemy(a.x, a.z + 0.6f, Record("warrior", 1, true));
    GameStatic::instance->SetCoins(std::numeric_limits<int>::max() - 100);
    Frames(1);
    const int saves = engine.prefs().saves();
    const int level = GameStatic::instance->level;
    Kill(boss);
    ASSERT_TRUE(fight().isWon());
    EXPECT_EQ(engine.prefs().saves(), saves + 1) << "a quit between two saves would split the reward";
    EXPECT_EQ(engine.prefs().GetInt("level"), level + 1);
    EXPECT_EQ(engine.prefs().GetInt("coins"), std::numeric_limits<int>::max());
    EXPECT_EQ(GameStatic::instance->coins, std::numeric_limits<int>::max());
}

TEST_F(LevelEnd, ALevelWithoutBossesIsNotWonByKillingEveryone) {
    StartLevel({{2, 0, "warrior", 3}});
    SettleFormation();
    const glm::vec3 a = AllyAt(2, 0).transform().position();
    Entity& enemy = Enemy(a.x, a.z + 0.5f);
    Frames(1);
    Kill(enemy);
    Frames(5);
    EXPECT_EQ(fight().bossCount(), 0);
    EXPECT_FALSE(fight().isFinished);
    EXPECT_FALSE(fight().isFighting);
}

TEST_F(LevelEnd, TheLastAllyFallingWhileAnEnemyWaitsToJoinDoesNotLose) {
    StartLevel({{2, 0, "warrior"}});
    SettleFormation();
    const glm::vec3 a = AllyAt(2, 0).transform().position();
    Entity& enemy = Enemy(a.x, a.z + 0.5f);
    Frames(1);
    // A card yet to be placed: the grid's queue of defeated enemies is not empty.
    MergeGridManager::instance->futureAllyLst.push_back({WarClassEnum::Warrior, 1, Ref<Entity>(enemy)});
    Kill(AllyAt(2, 0));
    EXPECT_TRUE(fight().allyList.empty());
    EXPECT_FALSE(fight().isFinished);

    MergeGridManager::instance->futureAllyLst.clear();
}

TEST_F(LevelEnd, AfterAWinTheLastAllyFallingDoesNotTurnItIntoALoss) {
    WinAgainstOneBoss();
    Kill(AllyAt(2, 0));
    EXPECT_TRUE(fight().isWon());
    Seconds(3.f);
    EXPECT_FALSE(BlackScreenOverlay::instance->isUpdatingScene()) << "no reload of a lost level";
}

// Played only through the pointer: a lone archer is held forward into a squad it cannot beat.
TEST_F(LevelEnd, ALevelPlayedThroughThePointerIsLostAndTheSceneIsReloaded) {
    StartLevel({{2, 0, "archer"}}, {0.f, 0.f, 12.f});
    const float z = kArmyStartZ + 3.f;
    for (float x : {-0.2f, 0.f, 0.2f})
        Enemy(x, z, Record("warrior", 3));
    Enemy(0.f, z + 0.4f, Record("warrior", 3));
    Enemy(0.f, 11.5f, Record("warrior", 2, true));
    const int level = GameStatic::instance->level, coins = GameStatic::instance->coins;

    Hold(TrackPoint());
    ASSERT_TRUE(RunUntil([&] { return fight().isFighting; }, 60 * 10)) << "the army walked into the squad";
    EXPECT_EQ(fight().enemyFightingList.size(), 4u) << "the whole squad joined";
    ASSERT_TRUE(RunUntil([&] { return fight().isFinished; }, 60 * 60));
    EXPECT_FALSE(fight().isWon());
    EXPECT_TRUE(fight().allyList.empty());
    EXPECT_EQ(GameStatic::instance->level, level);
    EXPECT_EQ(GameStatic::instance->coins, coins);
    for (const Ref<Entity>& e : fight().enemyFightingList)
        EXPECT_TRUE(e->isCelebrating());

    // Two seconds later the overlay fades to black and asks for the same level again.
    Seconds(1.5f);
    EXPECT_FALSE(BlackScreenOverlay::instance->isUpdatingScene());
    Seconds(1.f);
    EXPECT_TRUE(BlackScreenOverlay::instance->isUpdatingScene());
}

}  // namespace
}  // namespace mf::test
