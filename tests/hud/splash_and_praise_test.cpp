// Ground splashes stay while a camera sees them or while they lie ahead of the camera; praise words
// rise, fade and go, and the first one after a scene load uncovers the screen.

#include <gtest/gtest.h>

#include "app/game_app.hpp"
#include "content/persistent.hpp"
#include "content/praise_word.hpp"
#include "content/unit_templates.hpp"
#include "flow/anti_kill.hpp"
#include "flow/black_screen_overlay.hpp"
#include "hud/splash.hpp"
#include "hud/wow_effect.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render.hpp"
#include "platform/visibility.hpp"
#include "state/game_static.hpp"
#include "units/entity.hpp"

namespace mf {
namespace {

// The camera stands 2.6 above the ground and looks 38 degrees down along +z, so the middle of its
// view meets the ground about 3.3 units ahead (2.6 / tan 38°). The positions in the tests below
// are chosen around that spot.
Camera& TrackCamera(Engine& engine, float z) {
    GameObject& o = engine.CreateObject("Main Camera");
    Camera& camera = o.AddComponent<Camera>();
    camera.fieldOfView = 50.f;
    o.transform().SetPosition({0.f, 2.6f, z});
    o.transform().SetRotation(Euler(38.f, 0.f, 0.f));
    return camera;
}

TEST(Visibility, ASphereCountsAsSeenWhileAnyPartOfItIsInsideTheViewVolume) {
    Engine engine;
    Camera& camera = TrackCamera(engine, 0.f);
    // Close enough that the sphere 45 units ahead is past the far plane even with its radius of 1:
    // its near rim is at 44.
    camera.farClip = 40.f;
    struct Case {
        glm::vec3 center;
        float radius;
        bool seen;
    };
    const glm::vec3 ahead = camera.transform().position() + camera.transform().forward() * 5.f;
    // The last two cases share one centre, 4 units to the side, so the radius alone (0.1 against
    // 3) decides between unseen and seen.
    for (const Case& c :
         {Case{ahead, 0.1f, true}, Case{{0.f, 0.f, -3.f}, 0.3f, false},
          Case{camera.transform().position() + camera.transform().forward() * 45.f, 1.f, false},
          Case{ahead + camera.transform().right() * 4.f, 0.1f, false},
          // Its centre just outside the edge, its rim inside.
          Case{ahead + camera.transform().right() * 4.f, 3.f, true}}) {
        EXPECT_EQ(InViewVolume(camera, c.center, c.radius), c.seen) << c.center.x << " " << c.center.z;
        EXPECT_EQ(VisibleToAnyCamera(engine, c.center, c.radius), c.seen);
    }
    camera.SetEnabled(false);
    EXPECT_FALSE(VisibleToAnyCamera(engine, ahead, 0.1f)) << "a camera that is off sees nothing";
}

class SplashTest : public ::testing::Test {
protected:
    // The position is set before a frame has run, so the splash is first judged against the camera
    // from where the test wants it. Its colour also decides whether it counts as an enemy's.
    Splash& Drop(glm::vec3 at, Color color = Entity::allyColor) {
        GameObject& o = engine.Instantiate(SplashTemplate(1));
        o.transform().SetPosition(at);
        Splash& s = *o.GetComponent<Splash>();
        s.SetColor(color);
        s.SetScale(glm::vec3(1.5f));
        return s;
    }
    // The engine must be declared first: the scope and the camera are built from it, and members
    // are destroyed in reverse order, so the engine goes last.
    Engine engine;
    Engine::Scope scope{engine};
    Camera& camera = TrackCamera(engine, 0.f);
};

TEST_F(SplashTest, ASplashStaysWhileSeenOrAheadAndGoesOnceBehindTheCameraUnseen) {
    struct Case {
        const char* name;
        glm::vec3 at;
        bool kept;
    };
    // The camera is at z = 0, so the sign of z tells ahead from behind. The second splash is far
    // off to the side but ahead, and the last is barely behind, at -0.5.
    const Case cases[] = {{"in sight", {0.f, 0.f, 3.f}, true},
                          {"ahead, out of sight", {40.f, 0.f, 6.f}, true},
                          {"behind, out of sight", {0.f, 0.f, -2.f}, false},
                          {"behind to the side", {5.f, 0.f, -0.5f}, false}};
    std::vector<Ref<GameObject>> splashes;
    for (const Case& c : cases)
        splashes.emplace_back(Drop(c.at).gameObject());
    // A third of a second, too short for the growth to end, so even the two splashes behind the
    // camera must still be there.
    engine.RunFrames(20);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(splashes[i]) << cases[i].name << ": never removed while it still grows";
    engine.RunFrames(120);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(static_cast<bool>(splashes[i]), cases[i].kept) << cases[i].name;

    // The camera moves on: the splash it saw is now behind it and out of sight.
    camera.transform().SetPosition({0.f, 2.6f, 8.f});
    // The splashes at z = 3 and z = 6 are both behind the camera at z = 8 now. Fully grown, they
    // must go within two frames.
    engine.RunFrames(2);
    EXPECT_FALSE(splashes[0]);
    EXPECT_FALSE(splashes[1]) << "the one ahead is now behind too";
}

TEST_F(SplashTest, ASplashBehindTheMainCameraIsKeptWhileAnotherCameraSeesIt) {
    Splash& s = Drop({0.f, 0.f, -3.f});
    GameObject& back = engine.CreateObject("Rear view");
    Camera& rear = back.AddComponent<Camera>();
    rear.depth = -1;
    // Turned round and tilted 40 degrees down from a height of 2, this camera looks at the ground
    // near z = -2.9, almost exactly at the splash.
    back.transform().SetPosition({0.f, 2.f, -0.5f});
    back.transform().SetRotation(Euler(40.f, 180.f, 0.f));
    const Ref<GameObject> kept(s.gameObject());
    engine.RunFrames(240);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(s.isVisible());
    // With the rear camera off, no camera sees the splash and it lies behind the main one. The
    // object goes, so the check uses the reference `kept` and no longer touches `s`.
    rear.SetEnabled(false);
    engine.RunFrames(2);
    EXPECT_FALSE(kept);
}

TEST_F(SplashTest, ARevivedEnemySplashTakesThePlayersColourThenShrinksAwayLeavingItsObject) {
    Splash& s = Drop({0.f, 0.f, 3.f}, Entity::enemyColor);
    ASSERT_TRUE(s.isEnemySplash());
    EXPECT_FALSE(Drop({0.f, 0.f, 3.f}, Entity::allyColor).isEnemySplash());
    // The object and its behaviour are followed apart, because the behaviour is expected to go
    // while the object stays.
    GameObject& object = s.gameObject();
    const Ref<Splash> behaviour(s);
    engine.RunFrames(90);
    s.Revive();
    const SpriteRenderer& sprite = *object.GetComponentInChildren<SpriteRenderer>(true);
    engine.RunFrames(60);
    EXPECT_FALSE(Approximately(sprite.color, Entity::enemyColor));
    EXPECT_FALSE(Approximately(sprite.color, Entity::allyColor)) << "the change takes its time";
    // Waits up to 30 s of game time and stops as soon as the behaviour is gone; `s` must not be
    // used after this loop.
    for (int i = 0; i < 60 * 30 && behaviour; ++i)
        engine.Tick(1.f / 60.f);
    EXPECT_FALSE(behaviour) << "the behaviour removes itself once shrunk";
    const Ref<GameObject> still(object);
    ASSERT_TRUE(still);
    EXPECT_TRUE(Approximately(sprite.color, Entity::allyColor));
    EXPECT_EQ(object.transform().localScale(), glm::vec3(0.f));
}

TEST(WowEffect, TheWordRisesInItsParentsSpaceFadesOutAndGoes) {
    Engine engine;
    GameObject& parent = engine.CreateObject("Squad");
    parent.transform().SetLocalScale(glm::vec3(3.f));
    GameObject& word = BuildPraiseWord(engine, "Word", &parent.transform());
    word.transform().SetLocalPosition({1.f, 2.f, 3.f});
    word.transform().SetLocalScale(glm::vec3(0.05f));
    const WowEffect& wow = *word.GetComponent<WowEffect>();
    const TextMesh& label = *word.GetComponent<TextMesh>();
    const Ref<GameObject> alive(word);
    // One fixed step of 0.02 s per frame: the ratio gains a tenth of what remains each step.
    engine.Tick(0.02f);
    EXPECT_NEAR(wow.currentRatio(), 0.1f, 1e-5f);
    EXPECT_NEAR(label.color.a, 0.1f, 1e-5f);
    EXPECT_FALSE(label.text.empty());
    engine.Tick(0.02f);
    EXPECT_NEAR(wow.currentRatio(), 0.19f, 1e-5f);
    int steps = 2;
    // The ratio after n steps is 1 - 0.9^n, which first reaches 0.98 at the 38th step (about
    // 0.9818). The bound of 200 only keeps a word that never gets there from hanging the test.
    while (wow.step() == 0 && steps < 200) {
        engine.Tick(0.02f);
        ++steps;
    }
    ASSERT_EQ(wow.step(), 1);
    EXPECT_GE(wow.currentRatio(), 0.98f) << "fades out once within 0.02 of full";
    // The rise is 0.2 in local units, from 2 to about 2.196, whatever the parent's scale of 3
    // makes of it in the world.
    EXPECT_NEAR(word.transform().localPosition().y, 2.f + wow.currentRatio() * 0.2f, 1e-4f);
    const glm::vec3 top = word.transform().localPosition();
    // The tick may destroy the word, so `alive` is asked again before its transform is read.
    while (alive && steps < 400) {
        engine.Tick(0.02f);
        ++steps;
        if (alive) {
            EXPECT_EQ(word.transform().localPosition(), top) << "the word no longer moves";
        }
    }
    EXPECT_FALSE(alive);
}

TEST(WowEffect, AfterEachLevelLoadTheFirstPraiseWordUncoversTheScreenAndLaterOnesLeaveItAlone) {
    Engine engine;
    Engine::Scope scope{engine};
    LogCapture quiet;
    StartGame(engine, "GamePlay");
    // The same overlay is used in both passes, so it has to survive the reload of the scene.
    BlackScreenOverlay& overlay = *BlackScreenOverlay::instance;
    for (int load = 0; load < 2; ++load) {
        engine.Tick(1.f / 60.f);
        EXPECT_FALSE(GameStatic::instance->needBlackscreen) << "the level's greeting started";
        EXPECT_GT(overlay.GetOpacity(), 0.85f) << "opaque when the level appears";
        EXPECT_EQ(overlay.targetOpacity(), 0.f);
        engine.RunFrames(60);
        EXPECT_EQ(overlay.GetOpacity(), 0.f) << "uncovered within a second";

        // Half opaque is neither covered nor uncovered, so a later word that touched the overlay
        // would show as a change from 0.5.
        overlay.Show(0.5f);
        BuildPraiseWord(engine, "Later", nullptr);
        engine.RunFrames(60);
        EXPECT_EQ(overlay.GetOpacity(), 0.5f) << "a later word leaves the overlay alone";

        overlay.Hide();
        // The flag was cleared by the first word of this level, so seeing it set again within 300
        // frames (5 s) is the sign that a new load has happened.
        engine.input().PressSpace();  // reload the level through the overlay
        for (int i = 0; i < 300 && !GameStatic::instance->needBlackscreen; ++i)
            engine.Tick(1.f / 60.f);
        ASSERT_TRUE(GameStatic::instance->needBlackscreen) << "the scene was reloaded";
    }
    // The reference is static and would outlast this test's engine, so it is cleared for the next
    // test.
    AntiKill::_instance.Reset();
}

}  // namespace
}  // namespace mf
