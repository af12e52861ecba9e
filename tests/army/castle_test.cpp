// The castle at the end of a won level: fireworks, the two colour stages, the single hand-off (paint,
// bounce, chest camera, chest thrown), and a level whose castle or chest is missing.

#include "army/battle_fixture.hpp"
#include "army/castle_manager.hpp"
#include "army/celebration_launcher.hpp"
#include "flow/black_screen_overlay.hpp"
#include "hud/chest_animation.hpp"
#include "level/map_loader.hpp"

namespace mf::test {
namespace {

class CastleTest : public BattleTest {
protected:
    CastleManager& castle() { return *CastleManager::instance; }
    GameObject& chestCamera() { return engine.mainCamera()->transform().GetChild(0).gameObject(); }

    // Wins the level by killing its only boss, finger lifted.
    void WinLevel() {
        StartLevel({{2, 0, "warrior", 3}});
        SettleFormation();
        const glm::vec3 a = AllyAt(2, 0).transform().position();
        Entity& boss = Enemy(a.x, a.z + 0.5f, Record("warrior", 1, true));
        Frames(1);
        Kill(boss);
        ASSERT_TRUE(fight().isWon());
    }
    static bool SameColor(Color a, Color b, float tolerance = 1e-4f) {
        return glm::length(a - b) < tolerance;
    }
    bool FireworksAlive() {
        for (const Ref<ParticleSystem>& p : castle()._celebLauncher->_particles)
            if (p && p->isAlive()) return true;
        return false;
    }
};

TEST_F(CastleTest, AWinTurnsTheCastleInTwoStagesAndHandsTheChestOverExactlyOnce) {
    Frames(2);
    EXPECT_TRUE(SameColor(castle().currentColor(), Entity::enemyColor));
    for (const Ref<MeshRenderer>& r : castle()._rendererList)
        EXPECT_TRUE(SameColor(r->color, Entity::enemyColor));
    ASSERT_FALSE(castle()._rendererList.empty());
    EXPECT_FALSE(castle()._chest->gameObject().activeSelf());
    EXPECT_FALSE(chestCamera().activeSelf());

    // The walls the map loader put in front of the castle.
    MapLoader& loader = engine.CreateObject("MapLoader").AddComponent<MapLoader>();
    Ref<GameObject> wall(engine.CreateObject("Wall"));
    loader.wallList.push_back(wall);

    WinLevel();
    ASSERT_TRUE(RunUntil([&] { return FireworksAlive(); }, 60 * 15)) << "the celebration starts";
    EXPECT_FALSE(wall) << "the walls go as the castle celebrates";
    const double celebrated = engine.time().time();
    EXPECT_TRUE(SameColor(castle().currentColor(), Entity::enemyColor)) << "the colour waits 0.7 s";

    // Stage one fades to the darkened ally colour, alpha included; the hand-off comes at its end.
    const Color darkened = Entity::allyColor * 0.8f;
    ASSERT_TRUE(RunUntil([&] { return castle().handOffCount() > 0; }, 60 * 15));
    EXPECT_GT(engine.time().time() - celebrated, 0.7);
    EXPECT_TRUE(SameColor(castle().currentColor(), darkened, 1e-3f));
    EXPECT_NEAR(castle()._rendererList[0]->color.a, 0.8f * Entity::allyColor.a, 1e-3f);
    EXPECT_TRUE(chestCamera().activeSelf());
    ChestAnimation& chest = *castle()._chest;
    EXPECT_TRUE(chest.gameObject().activeInHierarchy());
    EXPECT_TRUE(castle()._celebLauncher->_paintParticle->isPlaying());

    // The chest is thrown up; the castle bounces and fades on to the full ally colour, with no second
    // hand-off.
    Frames(6);
    EXPECT_GT(chest.transform().position().y, 0.6f);
    EXPECT_GT(engine.tweens().activeCount(), 0u);
    ASSERT_TRUE(
        RunUntil([&] { return SameColor(castle().currentColor(), Entity::allyColor, 1e-3f); }, 60 * 15));
    Seconds(3.f);
    EXPECT_EQ(castle().handOffCount(), 1);
    for (const Ref<MeshRenderer>& r : castle()._rendererList)
        EXPECT_TRUE(SameColor(r->color, Entity::allyColor, 1e-3f));
}

TEST_F(CastleTest, OnlyAnEndingTransitionHandsOffAndAPlainOneFadesStraightToItsColour) {
    struct Case {
        bool isEnd;
        int handOffs;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.isEnd);
        Frames(1);
        const int before = castle().handOffCount();
        const Color goal(0.2f, 0.4f, 0.6f, 1.f);
        castle().SetColor(goal, c.isEnd);
        EXPECT_EQ(castle().t(), 0.f);
        EXPECT_TRUE(SameColor(castle().targetColor(), c.isEnd ? goal * 0.8f : goal));
        EXPECT_TRUE(SameColor(castle().finalColor(), goal));
        // The parameter grows by 0.15 per second of game time, so the fade ends within 1 / 0.15 s.
        Seconds(7.f);
        EXPECT_EQ(castle().handOffCount() - before, c.handOffs);
        EXPECT_TRUE(SameColor(castle().currentColor(), goal, 1e-3f));
    }
}

TEST_F(CastleTest, TheColourApproachStartsSlowlyAndSpeedsUp) {
    Frames(1);
    castle().SetColor(Color(0.f, 0.f, 0.f, 1.f), false);
    const float start = glm::length(castle().currentColor() - castle().targetColor());
    Seconds(0.2f);
    const float afterOne = glm::length(castle().currentColor() - castle().targetColor());
    Seconds(0.2f);
    const float afterTwo = glm::length(castle().currentColor() - castle().targetColor());
    EXPECT_LT(start - afterOne, afterOne - afterTwo) << "the second fifth of a second covers more";
    EXPECT_GT(afterTwo, 0.f);
}

class MissingPiece : public CastleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MissingPiece, IsNamedAndTheLevelStillMovesOn) {
    const bool wholeCastle = GetParam();
    LogCapture capture;
    if (wholeCastle)
        engine.Destroy(castle().gameObject());
    else
        engine.Destroy(castle()._chest->gameObject());
    WinLevel();
    ASSERT_TRUE(RunUntil([&] { return BlackScreenOverlay::instance->isUpdatingScene(); }, 60 * 30));
    const std::vector<std::string> errors = capture.Texts(LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    for (const std::string& error : errors)
        EXPECT_NE(error.find(wholeCastle ? "no castle" : "no reward chest"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(CastleOrChest, MissingPiece, ::testing::Bool());

}  // namespace
}  // namespace mf::test
