// Targeting: the aggro distance of an idle ally, squads that join a fight, and the attack cadence.

#include "army/battle_fixture.hpp"

namespace mf::test {
namespace {

using Targeting = BattleTest;

TEST_F(Targeting, AnIdleAllyTakesOnlyAnEnemyStrictlyNearerThanOne) {
    StartLevel({{2, 0, "warrior"}});
    SettleFormation();
    Entity& ally = AllyAt(2, 0);
    const glm::vec3 a = ally.transform().position();
    Entity& enemy = Enemy(a.x, a.z + 1.f);
    ASSERT_EQ(ally.DistanceFrom(enemy), 1.f) << "the set-up must stand exactly 1.0 apart";

    Frames(30);
    EXPECT_FALSE(fight().isFighting);
    EXPECT_FALSE(ally.target);
    EXPECT_TRUE(Has(fight().enemyList, enemy));

    enemy.transform().SetPosition({a.x, 0.f, a.z + 0.999f});
    Frames(1);
    EXPECT_TRUE(fight().isFighting);
    EXPECT_EQ(ally.target.get(), &enemy);
    EXPECT_EQ(enemy.target.get(), &ally) << "the enemy turns on its attacker";
    EXPECT_TRUE(Has(fight().enemyFightingList, enemy));
    EXPECT_FALSE(Has(fight().enemyList, enemy));
}

// An ally that has stood idle, with the nearest enemy well out of reach, engages the very frame an enemy
// comes within reach, whichever way it comes: nothing it measured before may stand in for the search.
enum class Approach { EnemyIsPutNear, EnemysParentCarriesItNear, NewEnemyAppearsNear, AllyIsPutNear };

// One ally settled in its place, one enemy standing 3.0 ahead of it, left alone for 30 frames.
class IdleStandoff : public BattleTest {
protected:
    struct Standoff {
        Entity& ally;
        glm::vec3 at;  // where the ally stands
        Entity& enemy;
    };
    Standoff StandOff() {
        StartLevel({{2, 0, "warrior"}});
        SettleFormation();
        Entity& ally = AllyAt(2, 0);
        const glm::vec3 at = ally.transform().position();
        Entity& enemy = Enemy(at.x, at.z + 3.f);
        Frames(30);
        return {ally, at, enemy};
    }
};

class IdleAggro : public IdleStandoff, public ::testing::WithParamInterface<Approach> {};

TEST_P(IdleAggro, AnEnemyThatComesWithinReachIsTakenAtOnce) {
    const auto [ally, a, standing] = StandOff();
    ASSERT_FALSE(fight().isFighting);

    Entity* expected = &standing;
    switch (GetParam()) {
        case Approach::EnemyIsPutNear:
            standing.transform().SetPosition({a.x, 0.f, a.z + 0.9f});
            break;
        case Approach::EnemysParentCarriesItNear:
            world->transform().SetPosition(world->transform().position() - glm::vec3(0.f, 0.f, 2.1f));
            break;
        case Approach::NewEnemyAppearsNear:
            expected = &Enemy(a.x, a.z + 0.9f);
            break;
        case Approach::AllyIsPutNear:
            // The ally walks back towards its anchor in the fixed step: by less than a tenth.
            ally.transform().SetPosition({a.x, a.y, a.z + 2.15f});
            break;
    }
    Frames(1);
    EXPECT_TRUE(fight().isFighting);
    EXPECT_EQ(ally.target.get(), expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, IdleAggro,
                         ::testing::Values(Approach::EnemyIsPutNear, Approach::EnemysParentCarriesItNear,
                                           Approach::NewEnemyAppearsNear, Approach::AllyIsPutNear),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Approach::EnemyIsPutNear:
                                     return std::string("EnemyIsPutNear");
                                 case Approach::EnemysParentCarriesItNear:
                                     return std::string("ParentCarries");
                                 case Approach::NewEnemyAppearsNear:
                                     return std::string("NewEnemy");
                                 case Approach::AllyIsPutNear:
                                     return std::string("AllyIsPutNear");
                             }
                             return std::string();
                         });

// Idle allies ask one after another within a frame: an enemy that moves between two asks, itself or
// carried by its parent, is seen by the second one, though nothing else happened between them.
TEST_F(IdleStandoff, AnEnemyMovedBetweenTwoAsksOfOneFrameIsSeenAtTheSecond) {
    for (const bool byParent : {false, true}) {
        SCOPED_TRACE(byParent ? "carried by its parent" : "put near");
        const auto [ally, a, enemy] = StandOff();
        ASSERT_EQ(fight().TargetProvider(ally), nullptr);
        ASSERT_EQ(fight().TargetProvider(ally), nullptr) << "asked again with nothing moved";

        if (byParent)
            world->transform().SetPosition(world->transform().position() - glm::vec3(0.f, 0.f, 2.1f));
        else
            enemy.transform().SetPosition({a.x, 0.f, a.z + 0.9f});
        EXPECT_EQ(fight().TargetProvider(ally), &enemy);
    }
}

TEST_F(Targeting, EnemiesNeverStartAFight) {
    StartLevel({{2, 0, "warrior"}});
    SettleFormation();
    const glm::vec3 a = AllyAt(2, 0).transform().position();
    Entity& enemy = Enemy(a.x, a.z + 1.5f);
    Frames(60);
    EXPECT_FALSE(fight().isFighting);
    EXPECT_FALSE(enemy.target);
    EXPECT_EQ(fight().TargetProvider(enemy), nullptr);
}

TEST_F(Targeting, EngagingOneEnemyPullsInItsSquadTransitively) {
    StartLevel({{2, 0, "warrior"}});
    SettleFormation();
    const glm::vec3 a = AllyAt(2, 0).transform().position();
    // Each stands within 1.0 of the one before; the last is 1.5 beyond its neighbour.
    Entity& first = Enemy(a.x, a.z + 3.f);
    Entity& second = Enemy(a.x, a.z + 3.9f);
    Entity& third = Enemy(a.x + 0.3f, a.z + 4.7f);
    Entity& apart = Enemy(a.x, a.z + 6.3f);
    Frames(5);
    ASSERT_FALSE(fight().isFighting);

    first.transform().SetPosition({a.x, 0.f, a.z + 0.9f});
    second.transform().SetPosition({a.x, 0.f, a.z + 1.8f});
    third.transform().SetPosition({a.x + 0.3f, 0.f, a.z + 2.6f});
    Frames(1);
    EXPECT_TRUE(Has(fight().enemyFightingList, first));
    EXPECT_TRUE(Has(fight().enemyFightingList, second));
    EXPECT_TRUE(Has(fight().enemyFightingList, third));
    EXPECT_TRUE(Has(fight().enemyList, apart));
    EXPECT_FALSE(apart.target);
    for (Entity* e : {&first, &second, &third})
        EXPECT_EQ(e->target.get(), &AllyAt(2, 0));
}

TEST_F(Targeting, EveryAllyTakesATargetAmongTheEngagedEnemiesOnly) {
    StartLevel({{0, 0, "warrior"}, {2, 0, "warrior"}, {4, 1, "archer"}});
    SettleFormation();
    const glm::vec3 a = AllyAt(2, 0).transform().position();
    Entity& engaged = Enemy(a.x, a.z + 0.9f);
    Entity& far = Enemy(a.x, a.z + 5.f);
    Frames(1);
    ASSERT_TRUE(fight().isFighting);
    for (const Ref<Entity>& ally : fight().allyList)
        EXPECT_EQ(ally->target.get(), &engaged);
    EXPECT_FALSE(far.target);
}

TEST_F(Targeting, OfTwoEnemiesAtTheSameDistanceTheFirstRegisteredIsTaken) {
    StartLevel({{2, 0, "warrior"}});
    SettleFormation();
    const glm::vec3 a = AllyAt(2, 0).transform().position();
    Entity& left = Enemy(a.x - 0.5f, a.z + 0.5f);
    Entity& right = Enemy(a.x + 0.5f, a.z + 0.5f);
    (void)right;
    Frames(1);
    EXPECT_EQ(AllyAt(2, 0).target.get(), &left);
}

// The blows of one soldier: the first as soon as the target is in range, then one each time strictly
// more than the attack interval has passed.
TEST_F(Targeting, AttacksFallAtOnceThenStrictlyAfterTheInterval) {
    StartLevel({{2, 0, "warrior", 2}});
    SettleFormation();
    Entity& ally = AllyAt(2, 0);
    const glm::vec3 a = ally.transform().position();
    Entity& enemy = Enemy(a.x, a.z + 0.35f, Record("warrior", 1));
    const float interval = ally.warClass->attackSpeed;
    ASSERT_FLOAT_EQ(interval, 0.875f);
    ASSERT_FLOAT_EQ(ally.warClass->damage, 3.5f);

    double targetTaken = -1.0;
    std::vector<double> blows;
    double last = ally.lastAttackTime();
    for (int i = 0; i < 60 * 4; ++i) {
        Frames(1);
        if (targetTaken < 0.0 && ally.target) targetTaken = engine.time().time();
        if (ally.lastAttackTime() != last) {
            last = ally.lastAttackTime();
            blows.push_back(last);
        }
    }
    ASSERT_GE(blows.size(), 4u);
    ASSERT_GE(targetTaken, 0.0);
    EXPECT_LE(blows[0] - targetTaken, 1.0 / 60.0 + 1e-9) << "the first blow falls in the next frame";
    for (size_t i = 1; i < blows.size(); ++i) {
        EXPECT_GT(blows[i] - blows[i - 1], interval);
        EXPECT_LE(blows[i] - blows[i - 1], interval + 1.0 / 60.0 + 1e-6);
    }
    // A level-1 warrior has 34 health; every blow took 3.5 of it.
    EXPECT_FLOAT_EQ(enemy.warClass->health, 34.f - 3.5f * static_cast<float>(blows.size()));
}

}  // namespace
}  // namespace mf::test
