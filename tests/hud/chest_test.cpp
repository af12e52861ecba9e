// The reward chest, played through the pointer: thrown out of the castle, caught below the catch height
// only after it rose past the top height, presented in front of the camera, opened by a held finger,
// its gold burst with the staggered delays, and the scene change it asks for.

#include "army/battle_fixture.hpp"
#include "army/castle_manager.hpp"
#include "content/reward_templates.hpp"
#include "flow/black_screen_overlay.hpp"
#include "hud/black_screen_chest.hpp"
#include "hud/chest_animation.hpp"
#include "hud/chest_lid.hpp"
#include "hud/coins.hpp"
#include "hud/gold.hpp"
#include "platform/trail.hpp"

namespace mf::test {
namespace {

class ChestTest : public BattleTest {
protected:
    ChestAnimation& chest() { return *CastleManager::instance->_chest; }

    void WinLevel() {
        StartLevel({{2, 0, "warrior", 3}});
        SettleFormation();
        const glm::vec3 a = AllyAt(2, 0).transform().position();
        Entity& boss = Enemy(a.x, a.z + 0.5f, Record("warrior", 1, true));
        Frames(1);
        Kill(boss);
        ASSERT_TRUE(fight().isWon());
    }
    void WaitForPresentedChest() {
        ASSERT_TRUE(RunUntil([&] { return CastleManager::instance->handOffCount() > 0; }, 60 * 20));
        ASSERT_TRUE(RunUntil([&] { return chest().isWaitingForTouch(); }, 60 * 10));
    }
    std::vector<Gold*> GoldPieces() const {
        std::vector<Gold*> out;
        for (const auto& o : engine.objects())
            if (o->alive() && o->name == "SingleCoins")
                for (Gold* g : o->GetComponentsInChildren<Gold>())
                    out.push_back(g);
        return out;
    }
    glm::vec2 ScreenMiddle() const { return glm::vec2(engine.screenSize()) * 0.5f; }
};

TEST_F(ChestTest, ATouchOpensThePresentedChestAndTheGoldPaysTheSavedTotalIntoTheCounter) {
    const int coinsBefore = GameStatic::instance->coins;
    WinLevel();
    const int saved = GameStatic::instance->coins;
    ASSERT_EQ(saved, coinsBefore + 150);
    WaitForPresentedChest();

    // Presented on the centre line at height 0.4, three units in front of the camera, the screen dimmed
    // behind it and the counter's canvas above the dimming.
    const glm::vec3 camera = engine.mainCamera()->transform().position();
    EXPECT_EQ(chest().transform().position(), glm::vec3(0.f, 0.4f, camera.z + 3.f));
    EXPECT_EQ(BlackScreenChest::instance->targetOpacity(), 0.8f);
    EXPECT_EQ(Coins::instance->gameObject().GetComponentInParent<Canvas>()->sortOrder, 1);
    Seconds(1.f);
    EXPECT_GT(BlackScreenChest::instance->opacity(), 0.7f);

    // It waits as long as no finger touches.
    Seconds(3.f);
    EXPECT_TRUE(chest().isWaitingForTouch());
    EXPECT_TRUE(GoldPieces().empty());
    EXPECT_EQ(Coins::instance->targetCoin(), static_cast<float>(coinsBefore)) << "no count before the gold";

    Hold(ScreenMiddle());
    Frames(3);
    Release();
    EXPECT_EQ(chest().step(), ChestAnimation::kOpening);
    ASSERT_TRUE(RunUntil([&] { return !GoldPieces().empty(); }, 60 * 3)) << "the lid opens by itself";
    const std::vector<Gold*> pieces = GoldPieces();
    ASSERT_EQ(pieces.size(), 25u);
    // Ten pieces to each hundredth of a second, from the running float sum of tenths.
    for (size_t i = 0; i < pieces.size(); ++i) {
        const float expected = i < 10 ? 0.f : (i < 20 ? 0.01f : 0.02f);
        EXPECT_EQ(pieces[i]->_delay, expected) << "piece " << i + 1;
    }
    EXPECT_EQ(chest().goldTarget, glm::vec3(0.f));

    // Two seconds after the lid opened the target is published; the pieces fly, and the first to arrive
    // sets the counter's target to the saved total, once.
    ASSERT_TRUE(RunUntil([&] { return chest().goldTarget != glm::vec3(0.f); }, 60 * 3));
    ASSERT_TRUE(RunUntil([&] { return pieces[0]->canLerp() == Gold::kFlying; }, 10));
    ASSERT_TRUE(RunUntil([&] { return Coins::instance->targetCoin() == static_cast<float>(saved); }, 60 * 3));
    int arrived = 0, flying = 0;
    for (Gold* g : pieces) {
        arrived += g->canLerp() == Gold::kArrived;
        flying += g->canLerp() == Gold::kFlying;
    }
    EXPECT_GE(arrived, 1);
    EXPECT_GE(arrived + flying, 20) << "pieces resting in view fly";
    EXPECT_FALSE(BlackScreenOverlay::instance->isUpdatingScene());

    // Six seconds after the lid opened the next scene is asked for.
    ASSERT_TRUE(RunUntil([&] { return BlackScreenOverlay::instance->isUpdatingScene(); }, 60 * 5));
    EXPECT_EQ(Coins::instance->targetCoin(), static_cast<float>(saved));
}

TEST_F(ChestTest, AFingerStillHeldOpensOnArrivalAndSkipsToTheNextSceneOnceTheGoldFlies) {
    WinLevel();
    Hold(ScreenMiddle());
    WaitForPresentedChest();
    Frames(1);
    EXPECT_EQ(chest().step(), ChestAnimation::kOpening) << "a held finger, not a new press, opens it";

    ASSERT_TRUE(RunUntil([&] { return !GoldPieces().empty(); }, 60 * 3));
    // The held finger changes nothing while the gold lies waiting for its target.
    Seconds(1.f);
    EXPECT_FALSE(BlackScreenOverlay::instance->isUpdatingScene());
    ASSERT_TRUE(RunUntil([&] { return chest().goldTarget != glm::vec3(0.f); }, 60 * 3));
    Frames(2);
    EXPECT_TRUE(BlackScreenOverlay::instance->isUpdatingScene());
}

TEST_F(ChestTest, APieceOutOfViewWhenItsDelayEndsNeverFlies) {
    WinLevel();
    WaitForPresentedChest();
    Hold(ScreenMiddle());
    Frames(2);
    Release();
    ASSERT_TRUE(RunUntil([&] { return !GoldPieces().empty(); }, 60 * 3));
    // One piece knocked far behind the camera and held there.
    Gold& lost = *GoldPieces().back();
    const glm::vec3 behind = engine.mainCamera()->transform().position() - glm::vec3(0.f, 0.f, 20.f);
    lost.transform().SetPosition(behind);
    lost.gameObject().GetComponent<Rigidbody>()->isKinematic = true;
    ASSERT_TRUE(RunUntil(
        [&] { return Coins::instance->targetCoin() == static_cast<float>(GameStatic::instance->coins); },
        60 * 6));
    EXPECT_EQ(lost.canLerp(), Gold::kWaiting);
    EXPECT_LT(glm::distance(lost.transform().position(), behind), 1e-4f);
    EXPECT_GE(GoldPieces().front()->canLerp(), Gold::kFlying);
}

TEST_F(ChestTest, AChestIsCaughtOnlyBelowTheCatchHeightAfterRisingPastTheTopOne) {
    // A chest on its own, thrown from a given height with a given mass (a heavy one barely rises).
    struct Case {
        float startHeight;
        float mass;
        bool caught;
    };
    for (const Case c : {Case{0.2f, 1.f, true}, Case{0.2f, 12.f, false}, Case{1.f, 12.f, false}}) {
        SCOPED_TRACE(testing::Message() << c.startHeight << " " << c.mass);
        GameObject& made = engine.Instantiate(ChestTemplate());
        made.transform().SetPosition({0.f, c.startHeight, 30.f});
        ChestAnimation& thrown = *made.GetComponent<ChestAnimation>();
        made.GetComponent<Rigidbody>()->mass = c.mass;
        thrown.Launch();
        float peak = c.startHeight, caughtAt = -1.f;
        for (int i = 0; i < 60 * 4 && caughtAt < 0.f; ++i) {
            Frames(1);
            const float y = made.transform().position().y;
            peak = std::max(peak, y);
            if (thrown.step() >= ChestAnimation::kGliding) caughtAt = y;
        }
        EXPECT_EQ(caughtAt >= 0.f, c.caught) << "peak " << peak;
        if (c.caught) {
            EXPECT_GE(peak, ChestAnimation::_topTreshold);
            EXPECT_LT(caughtAt, ChestAnimation::_threshold + 0.3f) << "caught as it fell, not on the way up";
        } else {
            EXPECT_EQ(thrown.step(), ChestAnimation::kRising);
        }
        engine.Destroy(made);
    }
}

TEST_F(ChestTest, TheLidOpensThroughTheAnimatorStatesOnlyAfterTheTouch) {
    WinLevel();
    WaitForPresentedChest();
    Animator& animator = *chest().transform().GetChild(0).gameObject().GetComponent<Animator>();
    const ChestLid& lid = *chest().transform().GetChild(0).gameObject().GetComponent<ChestLid>();
    EXPECT_TRUE(animator.enabled());
    EXPECT_EQ(animator.currentState(), "ChestIdle");
    EXPECT_FALSE(chest().transform().GetChild(0).gameObject().GetComponent<TrailRenderer>()->emitting);
    Seconds(1.f);
    EXPECT_EQ(animator.currentState(), "ChestIdle");
    EXPECT_EQ(lid.lidAngle(), 0.f);

    Hold(ScreenMiddle());
    Frames(2);
    Release();
    EXPECT_TRUE(animator.GetBool("opening"));
    EXPECT_FALSE(animator.GetBool("open"));
    EXPECT_TRUE(chest().isOpening());
    ASSERT_TRUE(RunUntil([&] { return animator.currentState() == "CanOpen"; }, 60 * 2));
    Frames(1);
    EXPECT_TRUE(animator.GetBool("open"));
    EXPECT_FALSE(chest().isOpening());
    Seconds(1.f);
    EXPECT_NEAR(lid.lidAngle(), ChestLid::kOpenAngle, 1.f);
}

}  // namespace
}  // namespace mf::test
