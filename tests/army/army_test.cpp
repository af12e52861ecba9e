// The army's advance under the held pointer, the sideways steering within its limits, and the
// catch-up after a fight.

#include "army/battle_fixture.hpp"
#include "platform/physics.hpp"

namespace mf::test {
namespace {

using Army = BattleTest;

// The level must not start by itself, so five frames pass without a touch first.
TEST_F(Army, AdvancesOnlyWhileThePointerIsHeldAndStopsAtOnceWhenLifted) {
    StartLevel({{2, 0, "warrior"}});
    Frames(5);
    const float z0 = mover().transform().position().z;
    EXPECT_FALSE(fight().isGameStarted);

    Hold(TrackPoint());
    Seconds(2.f);
    EXPECT_TRUE(fight().isGameStarted) << "the first touch starts the level";
    // Two seconds at 0.75 per second make 1.5 units. The tolerance of 0.0375 is 0.05 s of travel,
    // or three frames, which leaves room for the touch frame that only starts the level.
    const float z1 = mover().transform().position().z;
    // 0.75 per second of fixed steps; the first touch frame starts the level, the next ones move.
    EXPECT_NEAR(z1 - z0, 0.75f * 2.f, 0.75f * 0.05f);
    // Steering shifts the formation inside the mover, so the mover itself stays on the centre
    // line.
    EXPECT_EQ(mover().transform().position().x, 0.f);

    Release();
    Frames(1);
    const float z2 = mover().transform().position().z;
    Seconds(1.f);
    EXPECT_EQ(mover().transform().position().z, z2) << "no slow-down: it stops in the frame the finger lifts";
}

TEST_F(Army, NeitherAdvancesNorSteersWhileACardIsDragged) {
    StartLevel({{2, 0, "warrior"}, {3, 0, "archer"}});
    SettleFormation();
    // A short touch on the track starts the level first. Otherwise the army would stand still
    // below merely because the game had not begun.
    Hold(TrackPoint());
    Frames(10);
    Release();
    Frames(2);
    const glm::vec2 card = ScreenOf(SlotAt(2, 0));
    Hold(card);
    Frames(2);
    ASSERT_TRUE(formation().globalDrag) << "the press landed on the card";
    const float z = mover().transform().position().z;
    const float x = formation().transform().localPosition().x;
    // On the track, a slide like this would steer; during a card drag it must reach the card only.
    Move(card + glm::vec2(120.f, 30.f));
    Seconds(1.f);
    EXPECT_EQ(mover().transform().position().z, z);
    EXPECT_EQ(formation().transform().localPosition().x, x);
    EXPECT_FALSE(formation().CanMove());
    Release();
    Frames(3);
    EXPECT_FALSE(formation().globalDrag);
}

TEST_F(Army, SlidingShiftsTheFormationByTwoUnitsPerScreenWidthAndResumesWithoutAJump) {
    StartLevel({{2, 0, "warrior"}});
    SettleFormation();
    const float width = static_cast<float>(engine.screenSize().x);
    Hold(TrackPoint());
    Frames(2);
    // A tenth of the screen width at two units per width gives 0.2.
    Move(TrackPoint(width * 0.1f));
    Frames(2);
    EXPECT_NEAR(formation().transform().localPosition().x, 0.2f, 1e-5f);
    Release();
    Frames(2);
    // A new touch elsewhere starts a new gesture from the offset reached.
    Hold(TrackPoint(-width * 0.3f));
    Frames(2);
    EXPECT_NEAR(formation().transform().localPosition().x, 0.2f, 1e-5f);
    // From -0.30 to -0.35 of the width is -0.05, or -0.1 units, which takes the offset from 0.2 to
    // 0.1. Measured from the first gesture's start instead, the formation would have jumped as
    // soon as the finger landed.
    Move(TrackPoint(-width * 0.35f));
    Frames(1);
    EXPECT_NEAR(formation().transform().localPosition().x, 0.1f, 1e-5f);
}

TEST_F(Army, SteeringStopsAtTheLimitsOfTheOccupiedColumnsWithoutStoringOvershoot) {
    StartLevel({{0, 0, "warrior"}});
    SettleFormation();
    const float half = ArmyPosition::_xDistance * 0.5f;
    // With only column 0 occupied, both limits lie 0.225 further right than for column 2 alone:
    // there is more room on the right and less on the left.
    EXPECT_FLOAT_EQ(formation().maxPosX(), 0.5f + 0.225f - half);
    EXPECT_FLOAT_EQ(formation().minPosX(), half - 0.5f + 0.225f);

    const float width = static_cast<float>(engine.screenSize().x);
    Hold(TrackPoint());
    Frames(2);
    Move(TrackPoint(width * 0.45f));  // 0.9 units: far past the limit
    Frames(2);
    EXPECT_FLOAT_EQ(formation().transform().localPosition().x, formation().maxPosX());
    // Going back 0.05 of the width must move the formation 0.1 units off the limit. If the
    // overshoot were kept, the finger would first have to undo all the travel beyond the limit
    // before anything moved.
    Move(TrackPoint(width * 0.40f));
    Frames(1);
    EXPECT_NEAR(formation().transform().localPosition().x, formation().maxPosX() - 0.1f, 1e-5f)
        << "sliding back moves back at once";
}

TEST_F(Army, LimitsNarrowWhenAnOuterColumnFillsAndTheFormationSnapsInside) {
    StartLevel({{2, 0, "warrior"}});
    SettleFormation();
    EXPECT_FLOAT_EQ(formation().maxPosX(), 0.5f - ArmyPosition::_xDistance * 0.5f);
    const float width = static_cast<float>(engine.screenSize().x);
    Hold(TrackPoint());
    Frames(2);
    Move(TrackPoint(width * 0.45f));
    Frames(2);
    // The finger is up when the card arrives, so the move inside the new limit comes from the
    // changed columns and not from steering.
    Release();
    Frames(1);
    const float before = formation().transform().localPosition().x;
    EXPECT_FLOAT_EQ(before, formation().maxPosX());

    // A new card in the outer column (as a defeated enemy's card would come).
    SlotAt(4, 0).SetItem(WarClassEnum::Warrior, 1, nullptr);
    Frames(2);
    EXPECT_FLOAT_EQ(formation().maxPosX(), 0.5f - 0.225f - ArmyPosition::_xDistance * 0.5f);
    EXPECT_FLOAT_EQ(formation().transform().localPosition().x, formation().maxPosX());
    EXPECT_LT(formation().transform().localPosition().x, before);
}

// Soldiers in columns 2 and 4; the one in column 4 goes. However it goes, the limits are those of
// column 2 alone and the formation can slide that far.
enum class Loss { Blow, SawBlade, Merge };

class OuterColumnLost : public BattleTest, public ::testing::WithParamInterface<Loss> {};

TEST_P(OuterColumnLost, LimitsWidenToTheColumnsLeft) {
    StartLevel({{2, 0, "warrior"}, {4, 0, "warrior"}});
    SettleFormation();
    const float half = ArmyPosition::_xDistance * 0.5f;
    ASSERT_FLOAT_EQ(formation().maxPosX(), 0.5f - 0.225f - half);
    Entity& outer = AllyAt(4, 0);
    // The Ref turns false once the soldier is destroyed, so it can be tested after the loss. The
    // plain reference must not be used from then on.
    const Ref<Entity> gone(outer);
    switch (GetParam()) {
        case Loss::Blow:
            Kill(outer);
            break;
        case Loss::SawBlade: {
            // A small trigger box tagged as an obstacle, placed just above the anchor where the
            // settled soldier stands, far enough from column 2 to spare the other one.
            GameObject& saw = engine.CreateObject("Saw");
            saw.tag = "Obstacle";
            saw.transform().SetPosition(outer.AllyAnchor()->position() + glm::vec3(0.f, 0.05f, 0.f));
            auto& blade = saw.AddComponent<Collider>();
            blade.isTrigger = true;
            blade.size = glm::vec3(0.05f);
            break;
        }
        case Loss::Merge: {
            // Both cards are warriors of level 1, so dropping one on the other merges them. The
            // pointer travels in ten steps with a frame after each, as a real drag would, rather
            // than leaping to the target.
            const glm::vec2 from = ScreenOf(SlotAt(4, 0));
            const glm::vec2 to = ScreenOf(SlotAt(2, 0));
            Hold(from);
            Frames(2);
            for (int i = 1; i <= 10; ++i) {
                Move(from + (to - from) * (static_cast<float>(i) / 10.f));
                Frames(1);
            }
            Release();
            break;
        }
    }
    Frames(3);
    ASSERT_FALSE(gone) << "the soldier in column 4 is gone";
    // The 0.225 that column 4 took from the right limit is given back.
    EXPECT_FLOAT_EQ(formation().maxPosX(), 0.5f - half);
    EXPECT_FLOAT_EQ(formation().minPosX(), half - 0.5f);

    const float width = static_cast<float>(engine.screenSize().x);
    // The limits alone do not prove that the formation obeys them, so it is slid as well: 0.9
    // units are asked for and it must stop exactly at the wider limit.
    Hold(TrackPoint());
    Frames(2);
    Move(TrackPoint(width * 0.45f));
    Frames(2);
    EXPECT_FLOAT_EQ(formation().transform().localPosition().x, 0.5f - half);
}

// The names become part of the test names, and gtest rejects an empty one. A new kind of loss
// therefore needs its own case here as well as in the test's switch.
INSTANTIATE_TEST_SUITE_P(Ways, OuterColumnLost, ::testing::Values(Loss::Blow, Loss::SawBlade, Loss::Merge),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Loss::Blow:
                                     return "Blow";
                                 case Loss::SawBlade:
                                     return "SawBlade";
                                 case Loss::Merge:
                                     return "Merge";
                             }
                             return "";
                         });

TEST_F(Army, AFightStopsTheArmyAndItsEndBringsTheRootUpBehindTheFrontSoldier) {
    StartLevel({{2, 0, "warrior", 3}, {1, 1, "warrior", 3}});
    SettleFormation();
    const glm::vec3 start = mover().transform().position();
    // At 0.75 per second the 2.2 units take less than three seconds, well inside the 600 frames
    // allowed below.
    Entity& enemy = Enemy(0.f, start.z + 2.2f);
    // The finger stays down from here to the end. That is what makes the halt during the fight
    // meaningful, and the army must move on afterwards without a new touch.
    Hold(TrackPoint());
    ASSERT_TRUE(RunUntil([&] { return fight().isFighting; }, 600));
    const float stopped = mover().transform().position().z;
    Frames(30);
    EXPECT_EQ(mover().transform().position().z, stopped) << "held finger, but a fight is on";
    EXPECT_GT(mover().progressRatio(), 0.f);

    ASSERT_TRUE(RunUntil([&] { return !fight().isFighting; }, 60 * 20));
    EXPECT_TRUE(enemy.isAlly) << "the defeated enemy rose again as an ally";
    // The catch-up happened in the death's own call: the formation's front row stands one row spacing
    // behind the front-most soldier.
    float front = -1e9f;
    // The defeated enemy is an ally by now and counts too when the front-most soldier is sought.
    for (const Ref<Entity>& a : fight().allyList)
        front = std::max(front, a->transform().position().z);
    const float formationZ = formation().transform().position().z;
    EXPECT_NEAR(formationZ, front - formation().heightWorld, 0.03f);
    Frames(60);
    EXPECT_GT(mover().transform().position().z, formationZ) << "the held finger resumes the advance";
}

}  // namespace
}  // namespace mf::test
