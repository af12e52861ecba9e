// Defeated enemies joining the grid: a free slot takes the enemy's own body as
// a new ally, a full grid pays coins instead, and queued records fill the
// lowest free slots, most recent first.

#include <gtest/gtest.h>

#include <limits>

#include "grid/grid_fixture.hpp"
#include "hud/coins.hpp"

namespace mf::testing {
namespace {

class FutureAllies : public GridScene {
protected:
    FutureAllies() : GridScene({540, 1200}) {}

    // A 5 × 3 grid full of level-1 warriors except the slots listed.
    void BuildFullGridExcept(std::initializer_list<int> emptySlots) {
        nlohmann::json rows = nlohmann::json::array();
        for (int row = 0; row < 3; ++row) {
            nlohmann::json line = nlohmann::json::array();
            for (int x = 0; x < 5; ++x) {
                const int index = (2 - row) * 5 + x;
                const bool empty = std::find(emptySlots.begin(), emptySlots.end(), index) != emptySlots.end();
                line.push_back(empty ? nlohmann::json(0) : Card("warrior", 1));
            }
            rows.push_back(line);
        }
        BuildGrid(rows);
    }

    Entity& SpawnEnemy(const char* warClass, int mergeLevel, glm::vec3 at) {
        GameObject& body = engine.Instantiate(SoldierTemplate(), &FightManager::instance->transform());
        body.transform().SetPosition(at);
        Entity& enemy = *body.GetComponent<Entity>();
        enemy.CustomInit(Card(warClass, mergeLevel));
        return enemy;
    }
};

TEST_F(FutureAllies, AnEnemyKilledWithFreeSlotsRisesAsAnAllyInTheLowestOne) {
    BuildFullGridExcept({2, 7});
    ASSERT_EQ(Grid().allyNbr, 13);
    Entity& enemy = SpawnEnemy("archer", 3, {0.3f, 0.f, 6.f});
    WarClass* classBefore = enemy.warClass.get();
    const int coinsBefore = GameStatic::instance->coins;
    Frames(2);
    enemy.Die();
    Frames(2);

    ItemSlot* card = CardAt(2);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(CardAt(7), nullptr);
    EXPECT_EQ(Grid().allyNbr, 14);
    EXPECT_TRUE(Grid().futureAllyLst.empty());
    EXPECT_EQ(card->shownClass(), WarClassEnum::Archer);
    EXPECT_EQ(card->shownLevel(), 3);
    // The very same body, revived as an ally with its class behaviour and level.
    EXPECT_EQ(card->entity.get(), &enemy);
    EXPECT_TRUE(enemy.isAlly);
    EXPECT_FALSE(enemy.isDead);
    EXPECT_EQ(enemy.itemSlot.get(), card);
    EXPECT_EQ(enemy.warClass.get(), classBefore);
    EXPECT_EQ(enemy.stats->mergeLevel, 3);
    EXPECT_FLOAT_EQ(enemy.warClass->GetHealthRatio(), 1.f);
    EXPECT_EQ(GameStatic::instance->coins, coinsBefore);
    EXPECT_EQ(FightManager::instance->allyList.size(), 14u);
}

TEST_F(FutureAllies, RevivedBodyStartsOnTheCentreLineAtTheCameraDepth) {
    BuildFullGridExcept({0});
    Entity& enemy = SpawnEnemy("warrior", 1, {0.4f, 0.f, 6.f});
    const float cameraZ = engine.mainCamera()->transform().position().z;
    enemy.Die();
    const glm::vec3 p = enemy.transform().position();
    EXPECT_FLOAT_EQ(p.x, 0.f);
    EXPECT_FLOAT_EQ(p.z, cameraZ);
    EXPECT_NE(p.z, 6.f);
}

TEST_F(FutureAllies, AFullGridPaysFiveCoinsPerLevelAndRemovesTheBody) {
    BuildFullGridExcept({});
    ASSERT_EQ(Grid().allyNbr, 15);
    GameStatic::instance->SetCoins(100);
    Entity& enemy = SpawnEnemy("warrior", 3, {0.f, 0.f, 6.f});
    Ref<GameObject> body(enemy.gameObject());
    enemy.Die();
    Frames(1);
    // Stored at once.
    EXPECT_EQ(GameStatic::instance->coins, 115);
    EXPECT_EQ(engine.prefs().GetInt("coins"), 115);
    EXPECT_TRUE(Grid().futureAllyLst.empty());
    EXPECT_EQ(Grid().allyNbr, 15);
    EXPECT_FALSE(body);
    // The counter is told the new total and counts up to it.
    EXPECT_EQ(Coins::instance->targetCoin(), 115.f);
    Frames(120);
    EXPECT_EQ(Coins::instance->currentCoin(), 115.f);
}

TEST_F(FutureAllies, AnswerTellsWhetherTheBodyMayBeRemoved) {
    BuildFullGridExcept({4});
    Entity& first = SpawnEnemy("warrior", 2, {0.f, 0.f, 6.f});
    Entity& second = SpawnEnemy("warrior", 2, {0.f, 0.f, 7.f});
    const int coins = GameStatic::instance->coins;
    EXPECT_FALSE(Grid().AddAllyQueue(WarClassEnum::Warrior, 2, first));
    EXPECT_EQ(CardAt(4)->entity.get(), &first);
    EXPECT_TRUE(Grid().AddAllyQueue(WarClassEnum::Warrior, 2, second));
    EXPECT_EQ(GameStatic::instance->coins, coins + 10);
}

TEST_F(FutureAllies, QueuedRecordsTakeTheLowestFreeSlotsMostRecentFirst) {
    BuildFullGridExcept({2, 7});
    Grid().futureAllyLst.push_back({WarClassEnum::Warrior, 4, nullptr});
    Grid().futureAllyLst.push_back({WarClassEnum::Archer, 2, nullptr});
    Grid().futureAllyLst.push_back({WarClassEnum::Warrior, 5, nullptr});
    Grid().CheckQueue();
    ASSERT_NE(CardAt(2), nullptr);
    ASSERT_NE(CardAt(7), nullptr);
    EXPECT_EQ(CardAt(2)->shownLevel(), 5);
    EXPECT_EQ(CardAt(7)->shownClass(), WarClassEnum::Archer);
    EXPECT_EQ(CardAt(7)->shownLevel(), 2);
    // The grid is full: the oldest record waits.
    ASSERT_EQ(Grid().futureAllyLst.size(), 1u);
    EXPECT_EQ(Grid().futureAllyLst[0].mergeLevel, 4);
    EXPECT_EQ(Grid().allyNbr, 15);
    // Without a defeated body the card brings a fresh soldier of the record's
    // class and level.
    EXPECT_EQ(CardAt(7)->entity->warClass->warClassId, WarClassEnum::Archer);
    EXPECT_EQ(CardAt(7)->entity->stats->mergeLevel, 2);
}

TEST_F(FutureAllies, ASlotFreedByAMergeTakesTheNextDefeatedEnemy) {
    // Two level-1 warriors merge: slot 0 is free at once.
    BuildFullGridExcept({});
    DragSlot(0, 1);
    Frames(2);
    EXPECT_EQ(Grid().allyNbr, 14);
    EXPECT_EQ(CardAt(0), nullptr);
    Entity& enemy = SpawnEnemy("archer", 1, {0.f, 0.f, 6.f});
    enemy.Die();
    ASSERT_NE(CardAt(0), nullptr);
    EXPECT_EQ(CardAt(0)->entity.get(), &enemy);
    EXPECT_EQ(Grid().allyNbr, 15);
}

TEST_F(FutureAllies, AFullGridsPayoutSaturatesInsteadOfWrapping) {
    BuildFullGridExcept({});
    constexpr int kMax = std::numeric_limits<int>::max();
    // A huge merge level, past any a file may give, and a near-full purse: neither the payout nor the
    // sum wraps.
    const struct { int coins, mergeLevel; } cases[] = {{kMax - 2, 1}, {0, kMax}, {kMax, kMax}};
    for (const auto& c : cases) {
        GameStatic::instance->SetCoins(c.coins);
        Entity& enemy = SpawnEnemy("warrior", 1, {0.f, 0.f, 6.f});
        enemy.SetClass(WarClassEnum::Warrior, c.mergeLevel);
        enemy.Die();
        Frames(1);
        EXPECT_EQ(GameStatic::instance->coins, kMax) << c.coins << " + 5 x " << c.mergeLevel;
        EXPECT_EQ(engine.prefs().GetInt("coins"), kMax);
    }
}

}  // namespace
}  // namespace mf::testing
