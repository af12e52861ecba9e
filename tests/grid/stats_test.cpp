// The badge: class numbers computed for every new soldier, the size by merge
// level, and the numbers of a merged soldier matching those of a soldier that
// starts at that level.

#include <gtest/gtest.h>

#include "grid/grid_fixture.hpp"

namespace mf::testing {
namespace {

class Badge : public GridScene {
protected:
    Badge() : GridScene({540, 1200}) {}
    Entity& SoldierOf(int slot) { return *CardAt(slot)->entity; }
};

struct BornCase {
    const char* warClass;
    int level;
    float damage, attackSpeed, maxHealth, scale;
};

class BornBadge : public Badge, public ::testing::WithParamInterface<BornCase> {};

// The badge starts below every real level, so the first level asked for
// computes the numbers once.
TEST_P(BornBadge, ANewSoldierHasItsClassNumbersComputedOnceAndItsSize) {
    const BornCase& c = GetParam();
    BuildGrid(nlohmann::json::array({{Card(c.warClass, c.level), 0, 0, 0, 0}}));
    const Entity& soldier = SoldierOf(0);
    EXPECT_EQ(soldier.stats->mergeLevel, c.level);
    EXPECT_NEAR(soldier.warClass->damage, c.damage, 1e-4f);
    EXPECT_NEAR(soldier.warClass->attackSpeed, c.attackSpeed, 1e-5f);
    EXPECT_NEAR(soldier.warClass->maxHealth, c.maxHealth, 1e-4f);
    EXPECT_FLOAT_EQ(soldier.warClass->GetHealthRatio(), 1.f);
    EXPECT_NEAR(soldier.transform().localScale().x, c.scale, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Classes, BornBadge,
                         ::testing::Values(BornCase{"warrior", 1, 4.f, 1.f, 34.f, 0.075f},
                                           BornCase{"warrior", 2, 3.5f, 0.875f, 34.f, 0.0975f},
                                           BornCase{"warrior", 3, 3.f, 0.75f, 34.f, 0.12f},
                                           BornCase{"archer", 1, 4.f, 1.f, 22.4f, 0.075f},
                                           BornCase{"archer", 7, 0.6f, 0.15f, 22.4f, 0.21f},
                                           BornCase{"tank", 2, 3.5f, 0.875f, 34.f, 0.0975f}),
                         [](const auto& info) {
                             return std::string(info.param.warClass) + std::to_string(info.param.level);
                         });

TEST_F(Badge, TheSameLevelAgainChangesNothingAndLevelElevenIsFourTimesTheBase) {
    BuildGrid(nlohmann::json::array({{Card("warrior", 2), 0, 0, 0, 0}}));
    Entity& soldier = SoldierOf(0);
    Stats& badge = *soldier.stats;
    soldier.transform().SetLocalScale(glm::vec3(0.5f));
    soldier.warClass->damage = 1234.f;
    badge.SetMergeLevel(2);
    EXPECT_EQ(soldier.transform().localScale(), glm::vec3(0.5f));
    EXPECT_EQ(soldier.warClass->damage, 1234.f);
    badge.SetMergeLevel(11);
    EXPECT_NEAR(soldier.transform().localScale().x, 0.3f, 1e-6f);
    EXPECT_NE(soldier.warClass->damage, 1234.f);
}

// A merge grows the survivor's numbers on top of what it had: merging is worth
// more than a soldier that starts at the higher level.
TEST_F(Badge, TwoFullLevelOneWarriorsMergeIntoOneOfDoubleStrength) {
    BuildGrid(nlohmann::json::array({{Card("warrior", 1), Card("warrior", 1), Card("warrior", 2), 0, 0}}));
    DragSlot(0, 1);
    Frames(2);
    const Entity& merged = SoldierOf(1);
    ASSERT_EQ(merged.stats->mergeLevel, 2);
    EXPECT_NEAR(merged.warClass->dps, 8.f, 1e-4f);
    EXPECT_NEAR(merged.warClass->attackSpeed, 0.875f, 1e-5f);
    EXPECT_NEAR(merged.warClass->damage, 7.f, 1e-4f);
    EXPECT_NEAR(merged.warClass->maxHealth, 68.f, 1e-3f);
    EXPECT_NEAR(merged.warClass->health, 68.f, 1e-3f);
    // The soldier born at level 2 beside it keeps the plain numbers.
    // After the bounce both have the size of their level.
    EXPECT_NEAR(SoldierOf(2).warClass->damage, 3.5f, 1e-4f);
    Frames(90);
    EXPECT_NEAR(merged.transform().localScale().x, SoldierOf(2).transform().localScale().x, 1e-5f);
}

// A survivor merged again while its first bounce still runs: the second bounce
// plays, and the soldier ends at the size of its new level whatever moment of
// the first bounce the second merge fell on.
class MergeDuringBounce : public Badge, public ::testing::WithParamInterface<int> {};

TEST_P(MergeDuringBounce, EndsAtTheSizeOfTheNewLevel) {
    const int framesBetweenMerges = GetParam();
    BuildGrid(nlohmann::json::array({{Card("warrior", 1), Card("warrior", 1), Card("warrior", 2), 0, 0}}));
    const Entity& survivor = SoldierOf(1);
    // The card drops at the first fixed step after the finger lifts.
    auto mergeInto = [&](int from, int level) {
        DragSlot(from, 1);
        int frames = 0;
        while (survivor.stats->mergeLevel != level && frames < 5) {
            Frames(1);
            ++frames;
        }
        ASSERT_EQ(survivor.stats->mergeLevel, level);
    };
    mergeInto(0, 2);
    constexpr int kDragFrames = 12;  // press, ten moves, release
    Frames(framesBetweenMerges - kDragFrames);
    mergeInto(2, 3);
    Frames(4);
    EXPECT_GT(survivor.transform().localScale().x, 0.13f) << "the second bounce plays";
    Frames(90);
    EXPECT_NEAR(survivor.transform().localScale().x, 0.12f, 1e-6f);
    EXPECT_NEAR(survivor.transform().localScale().y, 0.12f, 1e-6f);
    EXPECT_NEAR(survivor.transform().localScale().z, 0.12f, 1e-6f);
}

// From a quarter of a second into the first bounce to near its end.
INSTANTIATE_TEST_SUITE_P(Moments, MergeDuringBounce, ::testing::Values(15, 22, 28, 37, 45, 54),
                         [](const auto& info) { return "after" + std::to_string(info.param) + "frames"; });

// A soldier given a new class keeps a badge that computes on the new class, not
// on the removed one.
TEST_F(Badge, ANewClassBehaviourIsTheOneTheBadgeComputesOn) {
    BuildGrid(nlohmann::json::array({{Card("warrior", 1), 0, 0, 0, 0}}));
    Entity& soldier = SoldierOf(0);
    soldier.SetClass(WarClassEnum::Archer, 2);
    ASSERT_EQ(soldier.warClass->warClassId, WarClassEnum::Archer);
    EXPECT_GT(soldier.warClass->damage, 0.f);
    EXPECT_GT(soldier.warClass->attackSpeed, 0.f);
    EXPECT_NEAR(soldier.transform().localScale().x, 0.075f * 1.3f, 1e-6f);
}

}  // namespace
}  // namespace mf::testing
