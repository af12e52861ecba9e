// The camera's views, played through the pointer: the follow view with its laggards, the boss fight
// view, the swing to the fallen boss or ally and on to the castle at real-time pace through the slow
// motion, and the shakes of the final explosion on game time.

#include <cmath>
#include <functional>

#include "army/battle_fixture.hpp"
#include "army/camera_handler.hpp"
#include "army/camera_shake.hpp"

namespace mf::test {
namespace {

class CameraTest : public BattleTest {
protected:
    CameraHandler& handler() { return *CameraHandler::instance; }
    Transform& eye() { return handler().transform(); }
    Transform& rig() { return CameraShake::instance->transform(); }
    glm::vec3 anchor() { return engine.FindObject("CameraAnchor")->transform().position(); }
    // Exactly one fixed step: the camera, made before the soldiers, reads them as they stand now.
    void Step() { engine.Tick(engine.time().fixedDeltaTime()); }
    // Degrees between where the camera looks and the direction to `point`.
    float AngleTo(glm::vec3 point) {
        const glm::vec3 to = glm::normalize(point - eye().position());
        return glm::degrees(std::acos(std::min(1.f, glm::dot(eye().forward(), to))));
    }
    void StartAndRest() {
        Hold(TrackPoint());
        Frames(3);
        Release();
        Frames(2);
    }
    float RearZ() {
        float z = 1e9f;
        for (const Ref<Entity>& a : fight().allyList)
            z = std::min(z, a->transform().position().z);
        return z;
    }
};

TEST_F(CameraTest, BeforeTheFirstTouchTheFollowViewRestsAtTheAnchorThenItTracksTheArmy) {
    StartLevel({{1, 0, "warrior"}, {3, 1, "archer"}});
    const glm::quat baseRotation = eye().rotation();
    Seconds(3.f);
    EXPECT_EQ(handler().mode(), CameraHandler::kFollow);
    EXPECT_TRUE(Approximately(handler().targetPosition(), anchor()));
    EXPECT_LT(glm::distance(eye().position(), anchor()), 1e-3f) << "the level opens on the anchor";

    Hold(TrackPoint());
    Seconds(3.f);
    Release();
    Seconds(2.f);
    // The army has moved on; the view stays at the anchor's x and height, 3.5 behind the rear soldier.
    const glm::vec3 expected(anchor().x, anchor().y, RearZ() - 3.5f);
    EXPECT_GT(expected.z, anchor().z + 1.f);
    EXPECT_TRUE(Approximately(handler().targetPosition(), expected));
    EXPECT_LT(glm::distance(eye().position(), expected), 1e-3f);
    EXPECT_TRUE(Approximately(eye().rotation(), baseRotation)) << "the follow view keeps its pitch";
}

// Which soldier the follow view waits for: (column, row) cards, then each soldier's z offset from its
// anchor, and which of them the view must stand behind.
TEST_F(CameraTest, TheFollowViewWaitsForTheRearMostSoldierThatKeepsUpNotForLaggards) {
    struct Case {
        const char* what;
        float rearOffset;   // the soldier of the rear row, against its anchor
        float frontOffset;  // the soldier of the front row
        bool followsRear;   // else the front soldier
    } cases[] = {
        {"both in place", 0.f, 0.f, true},
        {"the rear one 0.2 behind still keeps up", -0.2f, 0.f, true},
        {"the rear one lags", -0.5f, 0.f, false},
        {"the rear one charges ahead, but stays the rear-most", 0.3f, 0.f, true},
        {"both lag: the front-most until one catches up", -0.9f, -0.6f, false},
        {"the front one lags: the rear one is followed", 0.f, -2.f, true},
    };
    StartLevel({{2, 0, "warrior"}, {2, 2, "warrior"}});
    SettleFormation();
    StartAndRest();
    Entity& rear = AllyAt(2, 0);
    Entity& front = AllyAt(2, 2);
    for (const Case& c : cases) {
        SettleFormation();
        const float rearZ = rear.AllyAnchor()->position().z + c.rearOffset;
        const float frontZ = front.AllyAnchor()->position().z + c.frontOffset;
        rear.transform().SetPosition({rear.transform().position().x, 0.f, rearZ});
        front.transform().SetPosition({front.transform().position().x, 0.f, frontZ});
        Step();
        const float followed = c.frontOffset < -0.2f && c.rearOffset >= -0.2f ? rearZ
                               : c.followsRear                                ? std::min(rearZ, frontZ)
                                                                              : std::max(rearZ, frontZ);
        EXPECT_FLOAT_EQ(handler().targetPosition().z, followed - 3.5f) << c.what;
    }
}

TEST_F(CameraTest, WithNoSoldierLeftTheFollowViewStaysAtTheAnchor) {
    StartLevel({});
    StartAndRest();
    ASSERT_TRUE(fight().isGameStarted);
    Seconds(1.f);
    EXPECT_TRUE(Approximately(handler().targetPosition(), anchor()));
}

TEST_F(CameraTest, ABossFightBacksOffToFrameTheEngagedEnemiesAndAnOrdinaryFightDoesNot) {
    StartLevel({{2, 0, "warrior", 4}, {2, 1, "warrior", 4}});
    SettleFormation();
    const glm::vec3 a = AllyAt(2, 1).transform().position();
    Entity& grunt = Enemy(a.x, a.z + 0.7f, Record("warrior", 1));
    Hold(TrackPoint());
    ASSERT_TRUE(RunUntil([&] { return fight().isFighting; }, 300));
    Step();
    EXPECT_EQ(handler().mode(), CameraHandler::kFollow) << "no boss has attacked";
    Kill(grunt);
    ASSERT_TRUE(RunUntil([&] { return !fight().isFighting; }, 60));
    Release();

    // Two bosses and a guard; killing one boss leaves the fight on and the level open.
    const glm::vec3 f = AllyAt(2, 1).transform().position();
    Entity& boss = Enemy(f.x - 0.2f, f.z + 0.8f, Record("warrior", 6, true));
    Entity& guard = Enemy(f.x + 0.2f, f.z + 1.1f, Record("warrior", 6));
    Entity& other = Enemy(f.x, f.z + 1.3f, Record("warrior", 6, true));
    Hold(TrackPoint());
    ASSERT_TRUE(
        RunUntil([&] { return fight().isBossAttacked && Has(fight().enemyFightingList, boss); }, 300));
    Release();
    Frames(1);
    float nearest = 1e9f;
    glm::vec3 sum(0.f);
    for (const Ref<Entity>& e : fight().enemyFightingList) {
        nearest = std::min(nearest, e->transform().position().z);
        sum += e->transform().position();
    }
    const glm::vec3 centroid = sum / static_cast<float>(fight().enemyFightingList.size());
    Step();
    ASSERT_EQ(handler().mode(), CameraHandler::kBossFight);
    EXPECT_TRUE(Approximately(handler().targetPosition(), glm::vec3(anchor().x, anchor().y, nearest - 4.f)));
    EXPECT_TRUE(Approximately(handler().lookAtPosition(), centroid));
    Seconds(1.5f);
    EXPECT_LT(AngleTo(handler().lookAtPosition()), 1.f) << "turned to the fight";
    EXPECT_LT(glm::distance(eye().position(), handler().targetPosition()), 0.01f);
    (void)guard;
    (void)other;
}

// A fight flagged on with no engaged enemy left to frame has no centroid: the view follows the army.
TEST_F(CameraTest, ABossFightWithNoEngagedEnemyLeftFollowsTheArmyInstead) {
    StartLevel({{2, 0, "warrior"}});
    SettleFormation();
    StartAndRest();
    fight().isFighting = true;
    fight().isBossAttacked = true;
    ASSERT_TRUE(fight().enemyFightingList.empty());
    const float followZ = AllyAt(2, 0).transform().position().z - 3.5f;
    Step();
    EXPECT_EQ(handler().mode(), CameraHandler::kBossFight);
    EXPECT_TRUE(Approximately(handler().targetPosition(), glm::vec3(anchor().x, anchor().y, followZ)));
    Seconds(2.f);
    EXPECT_LT(glm::distance(eye().position(), handler().targetPosition()), 1e-3f);
    EXPECT_TRUE(Approximately(eye().rotation(), Euler(38.f, 0.f, 0.f))) << "the follow view's pitch";
}

TEST_F(CameraTest, AWinSwingsToTheBossAtRealTimePaceThroughTheSlowMotionThenHoldsTheCastleView) {
    StartLevel({{2, 0, "warrior"}, {2, 1, "warrior"}});
    SettleFormation();
    StartAndRest();
    // The formation slid to one side and the castle off the centre line: the castle view still centres.
    Hold(TrackPoint());
    Frames(2);
    Move(TrackPoint(60.f));
    Seconds(0.5f);
    Release();
    ASSERT_GT(std::fabs(formation().transform().localPosition().x), 0.1f);
    GameObject& castle = *engine.FindObject("Castle");
    castle.transform().SetPosition({0.35f, 0.1f, kCastleZ});

    // A boss far ahead, so the camera has a long way to swing.
    Entity& boss = Enemy(0.6f, eye().position().z + 12.f, Record("warrior", 1, true));
    Frames(2);
    const glm::vec3 bossAt = boss.transform().position();
    Kill(boss);
    ASSERT_TRUE(fight().isWon());
    ASSERT_FLOAT_EQ(engine.time().timeScale(), 0.2f);
    EXPECT_EQ(handler().mode(), CameraHandler::kFocus);
    EXPECT_EQ(handler().rotateSpeed(), 7.f);
    EXPECT_TRUE(Approximately(handler().targetPosition(), bossAt + glm::vec3(0.f, 2.f, -3.f)));
    const float distance0 = glm::distance(eye().position(), handler().targetPosition());
    const float angle0 = AngleTo(bossAt);
    ASSERT_GT(distance0, 8.f);
    ASSERT_GT(angle0, 10.f);

    // Half a real second: 25 fixed steps at 5 per second keep 0.9^25 ≈ 7 % of the way; on game time
    // (a fifth of that pace) some 60 % would be left.
    Frames(30);
    EXPECT_LT(engine.time().timeScale(), 0.5f) << "still in slow motion";
    EXPECT_LT(glm::distance(eye().position(), handler().targetPosition()), 0.15f * distance0);
    EXPECT_LT(AngleTo(bossAt), 0.25f * angle0);

    // The castle after the boss's death delay, held from then on.
    ASSERT_TRUE(RunUntil([&] { return handler().mode() == CameraHandler::kCastle; }, 60 * 6));
    const glm::vec3 c = castle.transform().position();
    EXPECT_TRUE(Approximately(handler().targetPosition(), glm::vec3(0.f, c.y + 0.2f, c.z - 5.f)));
    EXPECT_TRUE(Approximately(handler().lookAtPosition(), c + glm::vec3(0.f, 0.8f, 0.f)));
    Seconds(2.5f);  // the scene moves on soon after
    EXPECT_EQ(handler().mode(), CameraHandler::kCastle);
    EXPECT_LT(glm::distance(eye().position(), handler().targetPosition()), 0.2f);
    EXPECT_LT(AngleTo(handler().lookAtPosition()), 2.f);
}

TEST_F(CameraTest, TheFinalExplosionShakesTheRigFiveTimesAndEachShakeRunsOnGameTime) {
    StartLevel({{2, 0, "warrior"}});
    SettleFormation();
    StartAndRest();
    Entity& boss = Enemy(0.f, eye().position().z + 6.f, Record("warrior", 1, true));
    Frames(2);
    Ref<Entity> alive(boss);
    CameraShake& shake = *CameraShake::instance;
    Kill(boss);

    struct Trigger {
        float duration, magnitude;
        int realFrames = 0;  // frames the rig kept moving
    };
    std::vector<Trigger> triggers;
    float previous = shake.shakeDuration;
    glm::vec3 last = rig().localPosition();
    for (int frame = 0; frame < 60 * 10 && alive; ++frame) {
        engine.Tick(kFrame);
        const glm::vec3 now = rig().localPosition();
        if (shake.shakeDuration > previous) {
            triggers.push_back({shake.shakeDuration, shake.shakeMagnitude});
        } else if (!triggers.empty() && now != last) {
            ++triggers.back().realFrames;
            EXPECT_LE(glm::distance(now, shake.initialPosition), shake.shakeMagnitude + 1e-6f);
        }
        previous = shake.shakeDuration;
        last = now;
    }
    EXPECT_FALSE(alive) << "the boss is removed after the fifth burst";
    const Trigger expected[] = {
        {0.08f, 0.07f}, {0.14f, 0.12f}, {0.09f, 0.08f}, {0.12f, 0.16f}, {0.12f, 0.16f}};
    ASSERT_EQ(triggers.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(triggers[i].duration, expected[i].duration) << i;
        EXPECT_FLOAT_EQ(triggers[i].magnitude, expected[i].magnitude) << i;
    }
    // The first shake comes a real second into the easing back from 0.2, near a scale of 0.55: its 0.08 s
    // of game time last some 9 real frames; on real time they would be 5.
    EXPECT_GE(triggers[0].realFrames, 8);
    Seconds(2.f);
    const glm::vec3 rest = rig().localPosition();
    Seconds(1.f);
    EXPECT_EQ(rig().localPosition(), rest) << "at rest once run down";
    EXPECT_NE(rest, shake.initialPosition) << "left where the last jitter put it";
}

TEST_F(CameraTest, ALossHoldsTheViewOnTheLastFallenAlly) {
    StartLevel({{2, 0, "warrior"}});
    SettleFormation();
    StartAndRest();
    Entity& ally = AllyAt(2, 0);
    const glm::vec3 start = ally.transform().position();
    Entity& enemy = Enemy(start.x, start.z + 0.6f, Record("warrior", 5));
    Frames(2);
    const glm::vec3 at = ally.transform().position();
    Kill(ally);
    ASSERT_TRUE(fight().isFinished);
    EXPECT_EQ(handler().mode(), CameraHandler::kFocus);
    EXPECT_TRUE(Approximately(handler().targetPosition(), at + glm::vec3(0.f, 2.f, -3.f)));
    EXPECT_TRUE(Approximately(handler().lookAtPosition(), at));
    Seconds(1.9f);  // past the explosion's shakes, before the scene reloads
    EXPECT_EQ(handler().mode(), CameraHandler::kFocus) << "held while the enemy still stands";
    EXPECT_LT(AngleTo(at), 1.f);
    (void)enemy;
}

// The castle switches on the main camera's first child when it launches the chest; the shake moves the
// camera's parent, so the views it aims in world space are not undone by the jitter.
TEST_F(CameraTest, TheRigShakesAboveTheMainCameraWhoseFirstChildIsTheChestCameraSwitchedOff) {
    ASSERT_EQ(engine.mainCamera(), eye().gameObject().GetComponent<Camera>());
    ASSERT_NE(eye().parent(), nullptr);
    EXPECT_EQ(eye().parent(), &rig());
    GameObject& chest = eye().GetChild(0).gameObject();
    ASSERT_NE(chest.GetComponent<Camera>(), nullptr);
    EXPECT_FALSE(chest.activeSelf());

    // Switched on, it sees from the same eye and leaves the main camera in place.
    GameObject& box = engine.CreateObject("box");
    MeshRenderer& seen = box.AddComponent<MeshRenderer>();
    box.transform().SetPosition(eye().position() + eye().forward() * 4.f);
    eye().gameObject().GetComponent<Camera>()->SetEnabled(false);
    EXPECT_FALSE(seen.isVisible());
    chest.SetActive(true);
    EXPECT_TRUE(seen.isVisible());
    eye().gameObject().GetComponent<Camera>()->SetEnabled(true);
    EXPECT_EQ(engine.mainCamera(), eye().gameObject().GetComponent<Camera>());
}

TEST_F(CameraTest, AMissingAnchorOrCastleIsReportedAndTheCameraStaysPut) {
    GameObject& object = engine.CreateObject("Bare Camera");
    object.transform().SetPosition({0.f, 3.f, -1.f});
    object.AddComponent<Camera>();
    CameraHandler& bare = object.AddComponent<CameraHandler>();
    Seconds(1.f);
    EXPECT_TRUE(log.Contains("CameraHandler on \"Bare Camera\": no camera anchor"));
    EXPECT_TRUE(Approximately(object.transform().position(), glm::vec3(0.f, 3.f, -1.f)));
    engine.Destroy(*engine.FindObject("Castle"));
    Frames(1);
    bare.SeeCastle();
    Seconds(0.5f);
    EXPECT_TRUE(log.Contains("SeeCastle: the level has no castle"));
    EXPECT_NE(bare.mode(), CameraHandler::kCastle);
    EXPECT_TRUE(Approximately(object.transform().position(), glm::vec3(0.f, 3.f, -1.f)));
    log.Clear();
}

}  // namespace
}  // namespace mf::test
