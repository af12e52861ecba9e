// The screens between the levels: the black overlay's single scene change, the splash screen's timing
// with and without the analytics hand-off, the end screen's restart and the object that survives loads.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/flow_scenes.hpp"
#include "content/persistent.hpp"
#include "flow/anti_kill.hpp"
#include "flow/black_screen_overlay.hpp"
#include "flow/end_screen_restart.hpp"
#include "flow/loading.hpp"
#include "flow/splash_logo.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"
#include "state/game_static.hpp"

namespace mf {
namespace {

// Steps an engine in fixed frames of 1/60 s and reads the overlay, splash, loading and end-screen
// components between steps, so waits given in seconds become frame counts. The fixture swaps the
// level scene for one that counts its loads, which is how a scene change is seen. Those components
// are reached through static instances, so a scene holding them has to be loaded first, and the
// static left by AntiKill is cleared before another engine starts. The splash timing test builds a
// separate engine for each case.
constexpr float kFrame = 1.f / 60.f;

// An analytics set-up that reports in at once (inside the set-up call) or only when told to.
class LateAnalytics : public Analytics {
public:
    explicit LateAnalytics(bool atOnce) : _atOnce(atOnce) {}
    // At once, the callback runs before this returns and ready stays empty. Otherwise it is kept,
    // so a non-empty ready tells the test that set-up was asked for and has not been answered.
    void Initialize(std::function<void()> onReady) override {
        if (_atOnce)
            onReady();
        else
            ready = std::move(onReady);
    }
    void Report(const std::string&, const nlohmann::ordered_json&) override {}
    std::function<void()> ready;

private:
    bool _atOnce;
};

class SceneFlowTest : public ::testing::Test {
protected:
    SceneFlowTest() {
        // The level scene only counts its loads here; the screens around it are the game's own.
        engine.RegisterScene("GamePlay", [this](Engine& e) {
            ++gamePlayLoads;
            // Brings the game state and the black overlay, which the tests use after loading this
            // scene; a second load brings a second copy.
            e.Instantiate(PersistentTemplate());
        });
        engine.RegisterScene("EndScreen", BuildEndScreenScene);
        engine.RegisterScene("Splash", BuildSplashScene);
    }
    // The static outlives this engine, so it would otherwise carry over into the next test.
    ~SceneFlowTest() override { AntiKill::_instance.Reset(); }

    void Frames(int n) { engine.RunFrames(n, kFrame); }
    // Tests the condition before each tick, so one that already holds costs no frame, and once
    // more after the last tick. False means maxFrames ran out.
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine.Tick(kFrame);
        }
        return done();
    }
    BlackScreenOverlay& overlay() { return *BlackScreenOverlay::instance; }

    Engine engine;
    // Declared after the engine, so it ends before the engine is destroyed.
    Engine::Scope scope{engine};
    int gamePlayLoads = 0;
    LogCapture log;
};

TEST_F(SceneFlowTest, ASecondRequestDuringTheFadeNeitherRestartsItNorChangesTheSceneTwice) {
    engine.LoadSceneNow("GamePlay");
    overlay().SetOpacity(0.f);
    overlay().Hide();
    // Drops the load made by the set-up above, so that only loads caused by the overlay count.
    gamePlayLoads = 0;
    overlay().UpdateScene();
    // Ten frames are about 0.17 s; the two asserts below prove that the next requests really fall
    // inside the fade.
    Frames(10);
    const float midFade = overlay().GetOpacity();
    ASSERT_GT(midFade, 0.3f);
    ASSERT_LT(midFade, 1.f);
    overlay().UpdateScene();
    engine.input().PressSpace();  // the keyboard shortcut asks the same overlay
    Frames(1);
    EXPECT_GE(overlay().GetOpacity(), midFade) << "the fade goes on, it does not start over";
    ASSERT_TRUE(RunUntil([&] { return gamePlayLoads > 0; }, 120));
    // Two more seconds, so that a second load queued by the repeated requests would show in the
    // count.
    Frames(120);
    EXPECT_EQ(gamePlayLoads, 1);
    EXPECT_FALSE(overlay().isUpdatingScene());
}

TEST_F(SceneFlowTest, AnAlphaWithinOneHundredthOfBlackSnapsAndTheSceneChangesTheFrameAfter) {
    engine.LoadSceneNow("GamePlay");
    gamePlayLoads = 0;
    overlay().UpdateScene();
    // 1 - 0.991 = 0.009, just inside the hundredth that counts as black.
    overlay().SetOpacity(0.991f);
    Frames(1);
    EXPECT_EQ(overlay().GetOpacity(), 1.f);
    EXPECT_TRUE(overlay().isUpdatingScene()) << "the change waits for a frame that finds it black";
    Frames(1);
    EXPECT_FALSE(overlay().isUpdatingScene());
    EXPECT_EQ(gamePlayLoads, 0) << "the load follows 0.01 s later";
    // One frame lasts about 0.017 s, longer than the 0.01 s delay, so two frames are enough for
    // the load.
    Frames(2);
    EXPECT_EQ(gamePlayLoads, 1);
}

TEST_F(SceneFlowTest, TheLevelSceneIsLeftForTheEndScreenOnceEveryLevelIsWonAndShownWithoutAFade) {
    engine.LoadSceneNow("GamePlay");
    // One past the last level, 7, which sends the overlay to the end screen instead of the level
    // scene.
    GameStatic::instance->SetLevel(8);
    overlay().UpdateScene();
    ASSERT_TRUE(RunUntil([&] { return engine.activeSceneName() == "EndScreen"; }, 120));
    EXPECT_EQ(overlay().GetOpacity(), 0.f);
    // The target matters too: with the alpha at 0 but the target still at 1, the screen would
    // darken again.
    EXPECT_EQ(overlay().targetOpacity(), 0.f);
}

// The splash hands over once the logo has shown for 1.5 s and the analytics set-up has reported in,
// at the latest 5 s after that.
TEST_F(SceneFlowTest, TheSplashFadesOutWhenTheAnalyticsReportInOrFiveSecondsLater) {
    struct Case {
        const char* name;
        std::optional<float> reportAfter;  // seconds after the start, 0 inside the set-up call; none: never
        // Seconds from the logo fully in to its fade-out; none: the moment the report comes.
        std::optional<float> fadeAfterShown;
    };
    // The late report comes after the logo's 1.5 s are over, so the fade follows it directly; with
    // no report it is 1.5 + 5 = 6.5 s.
    for (const Case& c : {Case{"at once", 0.f, 1.5f}, Case{"late", 4.f, {}}, Case{"never", {}, 6.5f}}) {
        Engine e;
        Engine::Scope scope(e);
        auto analytics = std::make_unique<LateAnalytics>(c.reportAfter && *c.reportAfter == 0.f);
        // Taken before the move below hands ownership to the engine, so the test can still fire
        // the callback.
        LateAnalytics& late = *analytics;
        e.SetAnalytics(std::move(analytics));
        int loads = 0;
        e.RegisterScene("Splash", BuildSplashScene);
        e.RegisterScene("GamePlay", [&loads](Engine& en) {
            ++loads;
            en.Instantiate(PersistentTemplate());
        });
        e.LoadSceneNow("Splash");
        const double start = e.time().time();
        std::optional<double> shown, fading, loaded;
        bool loadingHiddenBeforeLoad = false;
        // At most 12 s of frames, so a splash that never hands over fails the assert below instead
        // of hanging.
        for (int i = 0; i < 60 * 12 && !loaded; ++i) {
            // Reports before the tick, so that this frame already sees it, and clears ready so
            // that it reports only once.
            if (c.reportAfter && *c.reportAfter > 0.f && late.ready &&
                e.time().time() - start >= *c.reportAfter) {
                late.ready();
                late.ready = nullptr;
            }
            e.Tick(kFrame);
            // Read before the logo check, because the splash logo may be gone once the level scene
            // has loaded.
            if (loads > 0) loaded = e.time().time();
            SplashLogo* logo = SplashLogo::instance.get();
            if (!logo) continue;
            if (!shown && logo->step() == 1) shown = e.time().time();
            if (!fading && logo->step() == 4) fading = e.time().time();
            // Overwritten each frame until the load, so it ends up holding the state of the last
            // frame before it.
            if (!loaded) loadingHiddenBeforeLoad = logo->loadingHided && logo->logoHided();
        }
        ASSERT_TRUE(shown && fading && loaded) << c.name;
        // Turns the report time, counted from the start, into time since the logo was in: a report
        // at 4 s with the logo in at 1 s would give 3 s.
        const double expected = c.fadeAfterShown ? *c.fadeAfterShown : *c.reportAfter - (*shown - start);
        // 0.05 s is three frames of slack.
        EXPECT_NEAR(*fading - *shown, expected, 0.05) << c.name;
        EXPECT_TRUE(loadingHiddenBeforeLoad) << c.name << ": logo and loading indicator both out first";
        EXPECT_LT(*loaded - *fading, 1.5) << c.name;
        EXPECT_EQ(loads, 1) << c.name;
        AntiKill::_instance.Reset();
    }
    EXPECT_TRUE(log.Contains("Logo Hided"));
}

TEST_F(SceneFlowTest, TheLoadingIndicatorAppearsAfterASecondAndRisesByItsHeight) {
    engine.LoadSceneNow("Splash");
    Loading& loading = *Loading::instance;
    // 55 frames are about 0.92 s, still under the second; the ten allowed next reach 1.08 s.
    Frames(55);
    EXPECT_FALSE(loading.hasElement());
    ASSERT_TRUE(RunUntil([&] { return loading.hasElement(); }, 10));
    const UIElement& rt = *loading.gameObject().GetComponent<UIElement>();
    const float q = static_cast<float>(engine.screenSize().x / 4);
    EXPECT_EQ(rt.size().x, q);
    const float c = rt.size().y;
    EXPECT_GT(c, 0.f);
    EXPECT_EQ(rt.size().y, std::trunc(c)) << "whole pixels";
    EXPECT_EQ(rt.anchoredPosition().y, -5.f * c);
    Frames(40);
    // From five heights below its anchor to four: a rise of exactly one height.
    EXPECT_NEAR(rt.anchoredPosition().y, -4.f * c, 0.5f);
    EXPECT_EQ(loading.currentFactor(), 1.f);
}

TEST_F(SceneFlowTest, TheEndScreenIgnoresATouchUntilTheRestartImageIsInThenStartsOverKeepingTheCoins) {
    engine.LoadSceneNow("GamePlay");
    GameStatic::instance->SetLevel(8);
    GameStatic::instance->SetCoins(1234);
    engine.LoadSceneNow("EndScreen");
    gamePlayLoads = 0;
    const glm::vec2 centre = glm::vec2(engine.screenSize()) * 0.5f;
    EndScreenRestart* restart = nullptr;
    // The object list can hold dead objects, so only a live one is taken.
    for (const auto& o : engine.objects())
        if (o->alive() && !restart) restart = o->GetComponent<EndScreenRestart>();
    ASSERT_NE(restart, nullptr);

    // Held from before the image appears and all through its rise: nothing happens.
    engine.input().PressPointer(centre);
    ASSERT_TRUE(RunUntil([&] { return restart->hasElement(); }, 90));
    // The image exists but is still rising, the moment when the held touch must not count.
    Frames(1);
    EXPECT_LT(restart->currentFactor(), 1.f);
    EXPECT_EQ(engine.prefs().GetInt("level"), 8);
    // Let go before the image is fully in, so the press further down is a new one.
    engine.input().ReleasePointer();
    ASSERT_TRUE(RunUntil([&] { return restart->currentFactor() == 1.f; }, 120));
    // Half a second at full size shows that the earlier touch was not remembered.
    Frames(30);
    EXPECT_EQ(gamePlayLoads, 0);
    EXPECT_EQ(engine.prefs().GetInt("level"), 8);

    engine.input().PressPointer(centre);
    Frames(1);
    engine.input().ReleasePointer();
    // The stored level is reset in the very frame of the touch; the scene load may take a few
    // more.
    EXPECT_EQ(engine.prefs().GetInt("level"), 0);
    ASSERT_TRUE(RunUntil([&] { return gamePlayLoads > 0; }, 10));
    Frames(30);
    EXPECT_EQ(gamePlayLoads, 1) << "one touch, one restart";
    EXPECT_EQ(GameStatic::instance->level, 0);
    EXPECT_EQ(GameStatic::instance->coins, 1234);
    EXPECT_EQ(engine.prefs().GetInt("coins"), 1234);
}

TEST_F(SceneFlowTest, TheRestartStoresTheFirstLevelItselfWhenThereIsNoGameState) {
    engine.prefs().SetInt("level", 8);
    // Leaves out the persistent template, so no GameStatic exists and the restart has only the
    // stored preferences to write to.
    engine.RegisterScene("Bare", [](Engine& e) {
        GameObject& image = e.CreateObject("Restart");
        image.AddComponent<UIElement>().SetSize({400.f, 100.f});
        image.AddComponent<Image>();
        image.AddComponent<EndScreenRestart>();
    });
    engine.LoadSceneNow("Bare");
    ASSERT_FALSE(GameStatic::instance);
    // Three seconds for the image to come in, since a touch before that is ignored.
    Frames(60 * 3);
    engine.input().PressPointer({10.f, 10.f});
    Frames(5);
    EXPECT_EQ(engine.prefs().GetInt("level"), 0);
    EXPECT_EQ(gamePlayLoads, 1);
}

TEST_F(SceneFlowTest, TheCopyOfThePersistentObjectThatComesWithAReloadDisappears) {
    engine.LoadSceneNow("GamePlay");
    GameStatic* first = GameStatic::instance.get();
    first->SetCoins(77);
    // The first object survives this load while the scene creates another; the two frames after it
    // give the copy time to go.
    engine.LoadSceneNow("GamePlay");
    Frames(2);
    EXPECT_EQ(GameStatic::instance.get(), first);
    int states = 0, overlays = 0;
    for (const auto& o : engine.objects())
        if (o->alive()) {
            states += o->GetComponent<GameStatic>() ? 1 : 0;
            overlays += o->GetComponent<BlackScreenOverlay>() ? 1 : 0;
        }
    EXPECT_EQ(states, 1);
    EXPECT_EQ(overlays, 1);
    // The coins set before the reload show that the surviving state is the old one, not a fresh
    // copy.
    EXPECT_EQ(GameStatic::instance->coins, 77);
}

}  // namespace
}  // namespace mf
