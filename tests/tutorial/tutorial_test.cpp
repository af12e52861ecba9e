// The tutorials on a headless level driven by the pointer: the movement hint's layout, idle timing and
// swing, the dimming layer, and the merge tutorial's trigger, slow motion and end.

#include <cmath>

#include "app/game_app.hpp"
#include "army/battle_fixture.hpp"
#include "content/tutorial_templates.hpp"
#include "state/time_manager.hpp"
#include "tutorial/black_screen_tuto.hpp"
#include "tutorial/tuto_merge.hpp"
#include "tutorial/tuto_move.hpp"

namespace mf::test {
namespace {

class TutorialTest : public BattleTest {
public:
    using BattleTest::Card;

protected:
    TutorialTest() { BuildTutorialPieces(engine); }

    TutoMove& hint() { return *TutoMove::instance; }
    TutoMerge& merge() { return *TutoMerge::instance; }
    UIElement& HintBar() { return *hint().gameObject().GetComponent<UIElement>(); }
    UIElement& HintHand() { return *hint().transform().GetChild(0).gameObject().GetComponent<UIElement>(); }
    UIElement& MergeHand() { return *merge().gameObject().GetComponent<UIElement>(); }
    Image& Dimming() { return *BlackScreenTuto::instance->gameObject().GetComponent<Image>(); }
    float TimeScale() { return engine.time().timeScale(); }

    // An enemy just ahead of the given ally, close enough to start a fight at the next frame.
    void StartFightAt(int column, int row) {
        const glm::vec3 a = AllyAt(column, row).transform().position();
        Enemy(a.x, a.z + 0.5f);
        ASSERT_TRUE(RunUntil([&] { return fight().isFighting; }, 10));
    }
    // A short press and release: hides a hint that came up while the formation settled.
    void Tap() {
        Hold(TrackPoint());
        Frames(1);
        Release();
        Frames(1);
        ASSERT_FALSE(hint().isShown());
    }
};

TEST(TutoMoveCircle, TheHandIsHalfwayAtTheHalfSwingsEndsAndAtTheTargetInTheMiddle) {
    struct Case {
        float lerp;
        float expected;
    };
    for (const Case c : {Case{-1.f, 50.f}, Case{0.f, 100.f}, Case{1.f, 50.f}, Case{0.5f, 87.5f}})
        EXPECT_FLOAT_EQ(TutoMove::CircleFunction(0.f, 100.f, c.lerp), c.expected) << "lerp " << c.lerp;
    EXPECT_FLOAT_EQ(TutoMove::CircleFunction(-40.f, 60.f, -0.5f), -40.f + 100.f * 0.875f);
}

class TutoMoveLayout : public TutorialTest, public ::testing::WithParamInterface<glm::ivec2> {};

TEST_P(TutoMoveLayout, TheBarIsHalfTheScreenAboveTheGridAndTheHandSwingsBetweenItsEnds) {
    const glm::ivec2 screen = GetParam();
    engine.SetScreenSize(screen);
    const float gridTop = 300.f;
    hint().CustomInit(gridTop);
    const float sw = static_cast<float>(screen.x);
    EXPECT_FLOAT_EQ(HintBar().size().x, sw / 2.f);
    EXPECT_FLOAT_EQ(HintBar().anchoredPosition().x, 0.f);
    const float d = sw / 6.f;
    EXPECT_FLOAT_EQ(HintBar().anchoredPosition().y,
                    d + HintBar().size().y * 0.5f + gridTop - static_cast<float>(screen.y / 2));
    EXPECT_FLOAT_EQ(HintHand().size().x, d);
    EXPECT_FLOAT_EQ(HintHand().size().y, d);
    EXPECT_FLOAT_EQ(HintHand().anchoredPosition().y, d * 0.5f);
    EXPECT_NEAR(hint().posX1(), -sw / 4.f + sw / 30.f, 1e-3f);
    EXPECT_NEAR(hint().posX2(), sw / 4.f, 1e-3f);

    // A later layout on the same screen keeps the sizes and the hand's height over the bar.
    hint().CustomInit(gridTop + 100.f);
    EXPECT_FLOAT_EQ(HintHand().size().x, d);
    EXPECT_FLOAT_EQ(HintBar().size().x, sw / 2.f);
    EXPECT_FLOAT_EQ(HintHand().anchoredPosition().y, d * 0.5f);
}

// The window resized while the level plays: the grid lays itself out again and the hint follows it.
TEST_F(TutorialTest, TheHintFollowsALiveResize) {
    StartLevel({{2, 0, "warrior"}});
    const float firstBar = HintBar().size().x;
    for (const glm::ivec2 screen : {glm::ivec2(720, 1280), glm::ivec2(480, 1040), glm::ivec2(540, 960)}) {
        SCOPED_TRACE(screen.x);
        engine.SetScreenSize(screen);
        Frames(2);
        const float sw = static_cast<float>(screen.x);
        EXPECT_FLOAT_EQ(HintBar().size().x, sw / 2.f);
        EXPECT_NEAR(hint().posX2(), sw / 4.f, 1e-3f);
        EXPECT_FLOAT_EQ(HintHand().size().x, sw / 6.f);
        EXPECT_FLOAT_EQ(HintHand().anchoredPosition().y, sw / 12.f) << "the hand does not creep upwards";
        const float x = HintHand().anchoredPosition().x;
        EXPECT_TRUE(x >= hint().posX1() - 1e-3f && x <= hint().posX2() + 1e-3f) << "swings on the new bar";
    }
    EXPECT_FLOAT_EQ(HintBar().size().x, firstBar);
}

INSTANTIATE_TEST_SUITE_P(Screens, TutoMoveLayout,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(720, 1281),
                                           glm::ivec2(1080, 1920)));

TEST_F(TutorialTest, TheHandSwingsMiddleRightMiddleLeftInRealTime) {
    StartLevel({{2, 0, "warrior"}});
    const float left = hint().posX1();
    const float right = hint().posX2();
    const float middle = (left + right) * 0.5f;
    // A half-swing is 2 / 1.5 s of real time, also when the game runs slowed down.
    TimeManager::instance->SlowMotion(0.2f);
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 80; ++i) {  // the first half-swing: out to the right end and back
        engine.Tick(kFrame);
        maxX = std::max(maxX, HintHand().anchoredPosition().x);
        EXPECT_GE(HintHand().anchoredPosition().x, middle - 1e-3f);
    }
    EXPECT_NEAR(maxX, right, 0.5f);
    EXPECT_NEAR(HintHand().anchoredPosition().x, middle, 0.5f);
    for (int i = 0; i < 80; ++i) {  // the second goes to the left end
        engine.Tick(kFrame);
        minX = std::min(minX, HintHand().anchoredPosition().x);
        EXPECT_LE(HintHand().anchoredPosition().x, middle + 1e-3f);
    }
    EXPECT_NEAR(minX, left, 0.5f);
}

TEST_F(TutorialTest, TheHintShowsAfterMoreThanTwoIdleSecondsAndATouchHidesIt) {
    StartLevel({{2, 0, "warrior"}});
    Frames(1);  // the idle period starts with the first frame
    Frames(118);
    EXPECT_FALSE(hint().isShown());
    Frames(4);
    EXPECT_TRUE(hint().isShown());
    Frames(60);
    EXPECT_GT(hint().currentOpacity(), 0.95f);
    EXPECT_GT(HintHand().gameObject().GetComponent<Image>()->color.a, 0.95f);

    Hold(TrackPoint());
    Frames(1);
    EXPECT_FALSE(hint().isShown());
    Frames(30);
    EXPECT_LT(hint().currentOpacity(), 0.05f);
    // Held far longer than the delay: still hidden.
    Frames(240);
    EXPECT_FALSE(hint().isShown());
    Release();
    Frames(100);
    EXPECT_FALSE(hint().isShown()) << "a new idle period starts at the release";
    Frames(40);
    EXPECT_TRUE(hint().isShown());
}

TEST_F(TutorialTest, TheHintNeverComesUpDuringAFightOrAfterTheLevelEnds) {
    GameStatic::instance->level = 1;  // no merge tutorial here
    StartLevel({{2, 0, "warrior"}, {1, 0, "warrior"}});
    SettleFormation();
    Tap();
    StartFightAt(2, 0);
    for (int i = 0; i < 300 && fight().isFighting; ++i) {
        engine.Tick(kFrame);
        ASSERT_FALSE(hint().isShown()) << "frame " << i;
    }
    fight().isFinished = true;
    Frames(300);
    EXPECT_FALSE(hint().isShown());
}

TEST_F(TutorialTest, TheMergeTutorialSlidesTheHandBetweenTheFirstTwoArchersInHeldSlowMotion) {
    StartLevel({{0, 0, "warrior"}, {1, 0, "archer"}, {2, 0, "warrior"}, {3, 0, "archer"}, {4, 0, "archer"}});
    SettleFormation();
    ASSERT_EQ(TimeScale(), 1.f);
    Tap();
    StartFightAt(2, 0);
    Frames(1);
    ASSERT_TRUE(merge().show);
    const float s = SlotAt(1, 0).rt->size().y;
    EXPECT_EQ(MergeHand().size(), SlotAt(1, 0).rt->size());
    EXPECT_EQ(merge().source(), SlotAt(1, 0).rt->anchoredPosition() + glm::vec2(0.f, s * 0.5f));
    EXPECT_EQ(merge().destination(), SlotAt(3, 0).rt->anchoredPosition() + glm::vec2(0.f, s * 0.5f));
    EXPECT_FLOAT_EQ(TimeScale(), 0.2f);
    EXPECT_FLOAT_EQ(BlackScreenTuto::instance->targetOpacity(), 0.8f);

    // While it shows, the movement hint's idle timer does not run.
    Frames(400);
    EXPECT_FLOAT_EQ(TimeScale(), 0.2f) << "held, not easing back by itself";
    EXPECT_FALSE(hint().isShown());
    EXPECT_NEAR(Dimming().color.a, 0.8f, 1e-6f) << "fades in real time and lands exactly";

    // The hand cycles: somewhere between the ends it has moved, never past them.
    const glm::vec2 src = merge().source(), dst = merge().destination();
    bool leftSource = false;
    for (int i = 0; i < 300; ++i) {
        engine.Tick(kFrame);
        const glm::vec2 at = MergeHand().anchoredPosition();
        EXPECT_NEAR(at.y, src.y, 1e-3f);
        EXPECT_GE(at.x, src.x - 1e-3f);
        EXPECT_LE(at.x, dst.x + 1e-3f);
        leftSource = leftSource || at.x > src.x + 1.f;
    }
    EXPECT_TRUE(leftSource);

    Hold(TrackPoint());
    Frames(1);
    EXPECT_FALSE(merge().show);
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
    EXPECT_EQ(BlackScreenTuto::instance->targetOpacity(), 0.f);
    Frames(120);
    EXPECT_EQ(Dimming().color.a, 0.f);
    EXPECT_EQ(merge().currentOpacity(), 0.f);
}

TEST_F(TutorialTest, AFingerAlreadyDownWhenTheTutorialStartsDoesNotEndIt) {
    StartLevel({{1, 0, "archer"}, {2, 0, "warrior"}, {3, 0, "archer"}});
    SettleFormation();
    Hold(TrackPoint());
    Frames(2);
    StartFightAt(2, 0);
    Frames(60);
    EXPECT_TRUE(merge().show);
    Release();
    Frames(10);
    EXPECT_TRUE(merge().show);
    Hold(TrackPoint());
    Frames(1);
    EXPECT_FALSE(merge().show);
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
}

struct QuietCase {
    const char* name;
    int level;
    std::vector<TutorialTest::Card> cards;
};

class NoMergeTutorial : public TutorialTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(NoMergeTutorial, TheFirstFightRunsAtNormalSpeedWithNoHandAndNoDimming) {
    GameStatic::instance->level = GetParam().level;
    StartLevel(GetParam().cards);
    SettleFormation();
    StartFightAt(2, 0);
    Frames(60);
    EXPECT_FALSE(merge().show);
    EXPECT_EQ(TimeScale(), 1.f);
    EXPECT_EQ(BlackScreenTuto::instance->targetOpacity(), 0.f);
    EXPECT_EQ(Dimming().color.a, 0.f);
    EXPECT_EQ(MergeHand().gameObject().GetComponent<Image>()->color.a, 0.f);
    EXPECT_EQ(merge().tried(), GetParam().level == 0) << "tried once, at the first fight of the first level";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoMergeTutorial,
    ::testing::Values(QuietCase{"OneArcher", 0, {{1, 0, "archer"}, {2, 0, "warrior"}}},
                      QuietCase{"NoArcher", 0, {{1, 0, "tank"}, {2, 0, "warrior"}, {3, 0, "warrior"}}},
                      QuietCase{"SecondLevel", 1, {{1, 0, "archer"}, {2, 0, "warrior"}, {3, 0, "archer"}}}),
    [](const ::testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.name); });

TEST_F(TutorialTest, TheHandSlidesAtTwoHundredPixelsPerRealSecondThenStartsOver) {
    StartLevel({{0, 0, "archer"}, {2, 0, "warrior"}, {4, 0, "archer"}});
    SettleFormation();
    StartFightAt(2, 0);
    Frames(1);
    ASSERT_TRUE(merge().show);
    const float distance = merge().destination().x - merge().source().x;
    ASSERT_GT(distance, 100.f);
    // Wait for the fade-in, then count the frames of the slide.
    ASSERT_TRUE(RunUntil([&] { return merge().currentOpacity() == 1.f; }, 120));
    int frames = 0;
    while (!Approximately(MergeHand().anchoredPosition(), merge().destination()) && frames < 1000) {
        engine.Tick(kFrame);
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, distance / 200.f, 2.f * kFrame);
    // Then it fades out at the end and starts again from the first archer.
    ASSERT_TRUE(RunUntil([&] { return MergeHand().anchoredPosition() == merge().source(); }, 120));
}

// The real first level, played through the pointer: the hint stands above the grid before the first
// touch, and the first fight brings the merge tutorial, which the next press ends.
TEST(TutorialsInTheFirstLevel, TheHintWaitsForTheFirstTouchAndTheFirstFightTeachesTheMerge) {
    Engine engine;
    Engine::Scope scope{engine};
    LogCapture quiet;
    StartGame(engine, "GamePlay");
    ASSERT_EQ(GameStatic::instance->level, 0);
    ASSERT_TRUE(TutoMove::instance && TutoMerge::instance && BlackScreenTuto::instance);
    const glm::vec2 screen(engine.screenSize());
    EXPECT_FLOAT_EQ(TutoMove::instance->posX2(), screen.x / 4.f) << "the grid laid the hint out";

    engine.RunFrames(150);
    EXPECT_TRUE(TutoMove::instance->isShown()) << "shown before the very first touch";

    const glm::vec2 track(screen.x * 0.5f, screen.y * 0.75f);
    engine.input().PressPointer(track);
    bool fought = false;
    for (int i = 0; i < 60 * 60 && !fought; ++i) {
        engine.Tick(1.f / 60.f);
        fought = FightManager::instance->isFighting;
    }
    ASSERT_TRUE(fought) << "the held finger brought the army to its first fight";
    engine.Tick(1.f / 60.f);
    EXPECT_TRUE(TutoMerge::instance->show);
    EXPECT_FALSE(TutoMove::instance->isShown());
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.2f);

    engine.input().ReleasePointer();
    engine.RunFrames(30);
    EXPECT_TRUE(TutoMerge::instance->show) << "lifting the finger is not a new press";
    engine.input().PressPointer(track);
    engine.Tick(1.f / 60.f);
    EXPECT_FALSE(TutoMerge::instance->show);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.f);
}

}  // namespace
}  // namespace mf::test
