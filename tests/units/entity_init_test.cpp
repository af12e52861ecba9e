// Soldiers as the map loader and the grid make them: enemy records with their defaults and faults,
// allies from cards, side colours, and the class numbers a new soldier starts with.

#include <cmath>

#include "platform/data_error.hpp"
#include "platform/render.hpp"
#include "units/archer.hpp"
#include "units/warrior.hpp"
#include "units_fixture.hpp"

namespace mf::testing {
namespace {

// Reads the colour from the mesh itself. The tests check it beside the entity's own colour field,
// so a colour that was stored but not applied is caught.
Color TunicColor(const Entity& e) {
    return e.gameObject().GetComponentInChildren<MeshRenderer>(true)->color;
}

bool Listed(const std::vector<Ref<Entity>>& list, const Entity& e) {
    for (const auto& r : list)
        if (r.get() == &e) return true;
    return false;
}

TEST_F(UnitsTest, EnemyRecordFieldsAndTheirDefaults) {
    // Behaviour and clips are separate fields because they can differ: a tank gets the warrior
    // behaviour with clips of its own.
    struct Case {
        json record;
        WarClassEnum behaviour;
        const char* clips;
        int level;
        bool boss;
    };
    // The first record gives nothing but a type, so it shows all the defaults at once: warrior,
    // level 1, no boss. The next ones change one or more of them.
    const std::vector<Case> cases = {
        {json{{"type", "human"}}, WarClassEnum::Warrior, "warrior_override", 1, false},
        {json{{"type", "human"}, {"warClass", "archer"}}, WarClassEnum::Archer, "archer_override", 1, false},
        {json{{"type", "human"}, {"mergeLevel", 3}}, WarClassEnum::Warrior, "warrior_override", 3, false},
        {json{{"type", "human"}, {"isBoss", true}, {"warClass", "archer"}, {"mergeLevel", 2}},
         WarClassEnum::Archer, "archer_override", 2, true},
        // Tanks fight with the warrior behaviour but keep their own clips.
        {json{{"type", "human"}, {"warClass", "tank"}}, WarClassEnum::Warrior, "tank_override", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.dump());
        Entity& e = Enemy(c.record, {0.f, 0.f, 8.f});
        EXPECT_FALSE(e.isAlly);
        EXPECT_FALSE(e.isDead);
        EXPECT_EQ(e.isBoss, c.boss);
        ASSERT_TRUE(e.warClass);
        EXPECT_EQ(e.warClass->warClassId, c.behaviour);
        EXPECT_EQ(e.stats->mergeLevel, c.level);
        EXPECT_EQ(e._animator->controller->name, c.clips);
        EXPECT_TRUE(Listed(FightManager::instance->enemyList, e));
        EXPECT_TRUE(e.isCelebrating()) << "an enemy waits dancing";
        // Matches the start of the state's name, so any of the dances will do.
        EXPECT_EQ(e._animator->currentState().rfind("Dance", 0), 0u);
        EXPECT_TRUE(Approximately(e.color, Entity::enemyColor));
        EXPECT_TRUE(Approximately(TunicColor(e), Entity::enemyColor));
    }
    // The enemies of all cases stay registered together, and just one of the records was a boss.
    EXPECT_EQ(FightManager::instance->bossCount(), 1);
}

TEST_F(UnitsTest, BadEnemyRecordNamesTheKeyAndRegistersNothing) {
    struct Case {
        json record;
        const char* key;
    };
    // Covers a wrong type, an unknown class name, a fractional level and a level below 1. Each
    // must be refused, not rounded or replaced by the default.
    const std::vector<Case> cases = {
        {json{{"warClass", 2}}, "warClass"},         {json{{"warClass", "wizard"}}, "warClass"},
        {json{{"mergeLevel", "two"}}, "mergeLevel"}, {json{{"mergeLevel", 2.5}}, "mergeLevel"},
        {json{{"mergeLevel", 0}}, "mergeLevel"},     {json{{"isBoss", "yes"}}, "isBoss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.dump());
        // Makes the soldier by hand so that the exception reaches this test while the body is
        // still at hand for the checks after it.
        GameObject& body = engine.Instantiate(SoldierTemplate());
        Entity& e = *body.GetComponent<Entity>();
        try {
            e.CustomInit(c.record);
            // Reached when nothing was thrown. It marks a failure without leaving the loop, so the
            // remaining records are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const DataError& error) {
            // Searches within the reported key, so a key that carries a longer path still passes.
            EXPECT_NE(error.key().find(c.key), std::string::npos) << error.what();
        }
        // The whole record must be read before anything is attached or listed, or a fault would
        // leave an enemy half registered.
        EXPECT_FALSE(e.warClass) << "no class attached from a bad record";
        EXPECT_FALSE(Listed(FightManager::instance->enemyList, e));
    }
    EXPECT_EQ(FightManager::instance->bossCount(), 0);
    Frames(3);  // the half-made soldiers sit harmlessly in the scene
}

TEST_F(UnitsTest, CustomInitLeavesAnAllyAlone) {
    Grid(1, 1, json::array({json::array({Card("archer", 2)})}));
    Entity& ally = Ally();
    // Every value differs from the card's, so had any of it been applied, one of the checks below
    // would see it.
    ally.CustomInit(json{{"warClass", "warrior"}, {"mergeLevel", 5}});
    EXPECT_TRUE(ally.isAlly);
    EXPECT_EQ(ally.warClass->warClassId, WarClassEnum::Archer);
    EXPECT_EQ(ally.stats->mergeLevel, 2);
    EXPECT_TRUE(FightManager::instance->enemyList.empty());
}

TEST_F(UnitsTest, CardsMakeAlliesInTheAllyColour) {
    Grid(2, 1, json::array({json::array({Card("warrior", 1), Card("archer", 3)})}));
    ASSERT_EQ(FightManager::instance->allyList.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        Entity& a = Ally(i);
        EXPECT_TRUE(a.isAlly);
        EXPECT_TRUE(a.itemSlot);
        EXPECT_EQ(a.itemSlot->entity.get(), &a) << "card and soldier point to each other";
        EXPECT_TRUE(Approximately(a.color, Entity::allyColor));
        EXPECT_TRUE(Approximately(TunicColor(a), Entity::allyColor));
    }
    // Checks the concrete type of the attached behaviour, which the class id alone would not
    // prove.
    EXPECT_NE(dynamic_cast<Warrior*>(Ally(0).warClass.get()), nullptr);
    EXPECT_NE(dynamic_cast<Archer*>(Ally(1).warClass.get()), nullptr);
}

// A soldier's numbers once its badge has computed at the level it was made with.
TEST_F(UnitsTest, ClassNumbersOfANewSoldierByLevel) {
    struct Case {
        const char* warClass;
        int level;
        float interval;
        float maxHealth;
    };
    // The interval shrinks by 0.125 s a level for warriors and tanks and by 0.15 s for archers,
    // but not below 0.15 s. A level 7 warrior has 1 - 6 x 0.125 = 0.25; level 8 would give 0.125
    // and is held at 0.15. Starting health is the class's base times its factor: 17 x 2 = 34 and
    // 14 x 1.6 = 22.4, whatever the level.
    const std::vector<Case> cases = {
        {"warrior", 1, 1.f, 34.f},   {"warrior", 2, 0.875f, 34.f}, {"warrior", 7, 0.25f, 34.f},
        {"warrior", 8, 0.15f, 34.f}, {"warrior", 11, 0.15f, 34.f}, {"archer", 1, 1.f, 22.4f},
        {"archer", 4, 0.55f, 22.4f}, {"archer", 6, 0.25f, 22.4f},  {"archer", 7, 0.15f, 22.4f},
        {"archer", 9, 0.15f, 22.4f}, {"tank", 3, 0.75f, 34.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.warClass) + " level " + std::to_string(c.level));
        Entity& e = Enemy(c.warClass, c.level, {0.f, 0.f, 9.f});
        const WarClass& w = *e.warClass;
        // The damage rate of a new soldier is 4 at every level. Higher levels strike faster but
        // softer: a level 2 warrior deals 4 x 0.875 = 3.5 a blow.
        EXPECT_FLOAT_EQ(w.dps, 4.f);
        EXPECT_FLOAT_EQ(w.attackSpeed, c.interval);
        EXPECT_FLOAT_EQ(w.damage, 4.f * c.interval);
        EXPECT_FLOAT_EQ(w.maxHealth, c.maxHealth);
        EXPECT_FLOAT_EQ(w.health, c.maxHealth);
        // The animator takes the inverse of the interval, so the swing keeps pace with the blows:
        // an interval of 0.25 s plays at 4 times the speed.
        EXPECT_FLOAT_EQ(e._animator->GetFloat("AttackSpeed"), 1.f / c.interval);
        // Each level above the first adds 30 percent of the base size: level 3 gives 0.075 x 1.6 =
        // 0.12.
        EXPECT_FLOAT_EQ(e.transform().localScale().x,
                        0.075f * (1.f + 0.3f * static_cast<float>(c.level - 1)));
    }
}

TEST_F(UnitsTest, ClassTablesOfTheAttachedBehaviours) {
    Entity& warrior = Enemy("warrior", 1, {-0.3f, 0.f, 9.f});
    Entity& archer = Enemy("archer", 1, {0.3f, 0.f, 9.f});
    const WarClass& w = *warrior.warClass;
    const WarClass& a = *archer.warClass;
    EXPECT_EQ(w.mainHand, "right");
    EXPECT_EQ(a.mainHand, "left");
    EXPECT_FLOAT_EQ(w.attackRange, 0.4f);
    // For both classes the stopping range is shorter than the attack range, so a soldier that has
    // stopped walking can reach its target.
    EXPECT_FLOAT_EQ(w.stopMoveToTargetRange, 0.3f);
    EXPECT_FLOAT_EQ(a.attackRange, 1.6f);
    EXPECT_FLOAT_EQ(a.stopMoveToTargetRange, 1.2f);
    EXPECT_EQ(w.weapon, WeaponsEnum::Sword);
    EXPECT_EQ(a.weapon, WeaponsEnum::Bow);
    EXPECT_EQ(w.hat, HatsEnum::Barbarian);
    EXPECT_EQ(a.hat, HatsEnum::Cowboy);
    EXPECT_EQ(w.attackAnimation, AnimationsEnum::SwordAttack);
    EXPECT_EQ(a.attackAnimation, AnimationsEnum::BowAttack);
    EXPECT_EQ(w._attackPackName, "warrior0");
    EXPECT_EQ(a._attackPackName, "archer0");
    // The base values from before the class's health factor, which is why they are lower than the
    // 34 and 22.4 a new soldier has.
    EXPECT_FLOAT_EQ(w._baseMaxHealth, 17.f);
    EXPECT_FLOAT_EQ(a._baseMaxHealth, 14.f);
}

TEST_F(UnitsTest, LaterLevelChangesCompoundFromTheCurrentHealth) {
    Grid(2, 1, json::array({json::array({Card("warrior", 1), Card("archer", 1)})}));
    Entity& warrior = Ally(0);
    Entity& archer = Ally(1);
    // A wounded warrior grows from the health it has, not from its maximum, and keeps its ratio.
    warrior.warClass->TakeDamage(17.f);
    // The new maximum is the current 17 health times 2, which is 34 and not 68. The ratio of 0.5
    // is kept, so health stays at 17.
    warrior.SetClass(WarClassEnum::Warrior, 2);
    EXPECT_FLOAT_EQ(warrior.warClass->maxHealth, 34.f);
    EXPECT_FLOAT_EQ(warrior.warClass->health, 17.f);
    EXPECT_FLOAT_EQ(warrior.warClass->dps, 8.f);
    EXPECT_FLOAT_EQ(warrior.warClass->attackSpeed, 0.875f);
    EXPECT_FLOAT_EQ(warrior.warClass->damage, 7.f);
    // The same level again changes nothing.
    warrior.SetClass(WarClassEnum::Warrior, 2);
    // Had the repeated call been counted as a level change, this would read 16.
    EXPECT_FLOAT_EQ(warrior.warClass->dps, 8.f);
    // Each change multiplies again by the class's health factor.
    for (int level = 2; level <= 4; ++level)
        archer.SetClass(WarClassEnum::Archer, level);
    // Three changes, from level 1 to 4, multiply by 1.6 each time, 4.096 in all: the rate becomes
    // 16.384 and the maximum health 91.7504. The interval comes from the level alone: 1 - 3 x 0.15
    // = 0.55.
    EXPECT_FLOAT_EQ(archer.warClass->dps, 4.f * 1.6f * 1.6f * 1.6f);
    EXPECT_FLOAT_EQ(archer.warClass->maxHealth, 22.4f * 1.6f * 1.6f * 1.6f);
    EXPECT_FLOAT_EQ(archer.warClass->attackSpeed, 0.55f);
    EXPECT_FLOAT_EQ(archer.transform().localScale().x, 0.075f * 1.9f);
}

TEST_F(UnitsTest, ChangingClassReplacesTheBehaviourAndDressesAgain) {
    Grid(1, 1, json::array({json::array({Card("warrior", 1)})}));
    Entity& e = Ally();
    // Used just to compare addresses; the class change removes this behaviour, so it must not be
    // read through afterwards.
    WarClass* before = e.warClass.get();
    e.SetClass(WarClassEnum::Archer, 1);
    ASSERT_TRUE(e.warClass);
    EXPECT_NE(e.warClass.get(), before);
    EXPECT_EQ(e.warClass->warClassId, WarClassEnum::Archer);
    // Two behaviours on one body would both act for the same soldier, so the change must remove
    // the old one and not merely add the new.
    EXPECT_EQ(e.gameObject().GetComponents<WarClass>().size(), 1u) << "the old behaviour is gone";
    EXPECT_EQ(e._animator->controller->name, "archer_override");
    // The level did not change, so the new class keeps its starting numbers.
    EXPECT_FLOAT_EQ(e.warClass->attackSpeed, 0.f);
    // A real change of level computes the numbers at last: 1 - 0.15 = 0.85 for a level 2 archer.
    e.SetClass(WarClassEnum::Archer, 2);
    EXPECT_FLOAT_EQ(e.warClass->attackSpeed, 0.85f);
}

}  // namespace
}  // namespace mf::testing
