// The persistent game state and the time scale.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "flow/anti_kill.hpp"
#include "platform/log.hpp"
#include "state/game_static.hpp"
#include "state/time_manager.hpp"

namespace mf {
namespace {

namespace fs = std::filesystem;

// Runs the saved game state and the slow motion on real engines, advanced frame by frame instead
// of by waiting. The state tests write a prefs file first, then make an engine on it and add
// GameStatic, whose fields show what was read; what the setters stored is checked by opening the
// file again. The time tests share a fixture with one engine and a TimeManager, and compare game
// time with the real time the frames stand for.
class GameStateTest : public ::testing::Test {
protected:
    // The process id and the test's name make the path unique, and a leftover from an earlier call
    // is removed. Empty text leaves no file at all, which is how a first start looks.
    fs::path PrefsFile(const std::string& json) {
        const fs::path dir = fs::temp_directory_path() / ("mf_state_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path file =
            dir / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".json");
        fs::remove(file);
        if (!json.empty()) std::ofstream(file) << json;
        return file;
    }
    std::unique_ptr<Engine> MakeEngine(const fs::path& prefs) {
        EngineConfig config;
        config.prefsPath = prefs;
        return std::make_unique<Engine>(config);
    }
    LogCapture quiet;
};

TEST_F(GameStateTest, FirstStartHasDefaultsAndWritesNothing) {
    const fs::path file = PrefsFile("");
    auto e = MakeEngine(file);
    auto& gs = e->CreateObject("state").AddComponent<GameStatic>();
    EXPECT_EQ(gs.level, 0);
    EXPECT_EQ(gs.coins, 0);
    EXPECT_FALSE(gs.mute);
    EXPECT_TRUE(gs.vibrate);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(GameStateTest, StoredSettingsReadAsBoolsAndSettersStoreAtOnce) {
    const fs::path file = PrefsFile(R"({"level": 3, "coins": 40, "mute": 2, "vibrate": 0})");
    {
        // The inner block ends the engine's life before the file is opened again below.
        auto e = MakeEngine(file);
        auto& gs = e->CreateObject("state").AddComponent<GameStatic>();
        EXPECT_EQ(gs.level, 3);
        EXPECT_EQ(gs.coins, 40);
        EXPECT_TRUE(gs.mute) << "any non-zero value is true";
        EXPECT_FALSE(gs.vibrate);
        gs.SetMute(true);
        gs.SetLevel(gs.level + 1);
        gs.SetCoins(gs.coins + 150);
    }
    Prefs stored(file);
    // The file held 2 and mute was already true, so the setter stores even when the value seems
    // unchanged.
    EXPECT_EQ(stored.GetInt("mute"), 1) << "setters write 0 or 1";
    EXPECT_EQ(stored.GetInt("level"), 4);
    EXPECT_EQ(stored.GetInt("coins"), 190);
}

TEST_F(GameStateTest, ANegativeStoredLevelStartsFromTheFirstLevel) {
    auto e = MakeEngine(PrefsFile(R"({"level": -4})"));
    EXPECT_EQ(e->CreateObject("state").AddComponent<GameStatic>().level, 0);
}

TEST_F(GameStateTest, UpdateSceneReloadsTheLevelOrGoesToTheEndScreen) {
    // The two sides of the border: level 7 still loads the game, level 8 the end screen.
    for (int level : {7, 8}) {
        auto e = MakeEngine(PrefsFile(""));
        std::vector<std::string> loads;
        for (const char* name : {"GamePlay", "EndScreen"})
            e->RegisterScene(name, [&loads, name](Engine&) { loads.push_back(name); });
        e->LoadSceneNow("GamePlay");
        // Forgets the load made just above, so that what follows comes from UpdateScene.
        loads.clear();
        GameObject& keeper = e->CreateObject("persistent");
        keeper.AddComponent<AntiKill>();
        auto& gs = keeper.AddComponent<GameStatic>();
        gs.level = level;
        gs.UpdateScene();
        EXPECT_TRUE(loads.empty()) << "the load waits 0.01 s";
        e->RunFrames(2);
        EXPECT_EQ(loads, std::vector<std::string>{level < 8 ? "GamePlay" : "EndScreen"}) << level;
    }
}

class TimeTest : public ::testing::Test {
protected:
    Engine engine;
    // Declared after engine because members are built in that order and this one needs it.
    TimeManager& tm = engine.CreateObject("time").AddComponent<TimeManager>();
};

TEST_F(TimeTest, TheFirstRealSecondAfterAWinAdvancesTheGameByAbout037Seconds) {
    tm.BossSlowMotion();
    // The fixed step shrinks with the time scale, 0.02 * 0.2 = 0.004, so a real second still holds
    // 0.2 / 0.004 = 50 steps.
    EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime(), 0.02f * 0.2f);
    const double start = engine.time().time();
    engine.RunFrames(60);
    // The sum fits a scale that starts at 0.2 and rises by 1/3 per real second: over one second
    // the rise adds half of 1/3, which is 1/6.
    EXPECT_NEAR(engine.time().time() - start, 0.2 + 1.0 / 6.0, 0.01);
}

TEST_F(TimeTest, RecoveryStopsExactlyAtOneWithTheDefaultStep) {
    tm.BossSlowMotion();
    // At that pace the missing 0.8 takes 2.4 s, so three seconds are enough.
    engine.RunFrames(60 * 3);
    // Compared exactly: the scale must land on 1, not near it or past it.
    EXPECT_EQ(engine.time().timeScale(), 1.f);
    EXPECT_EQ(engine.time().fixedDeltaTime(), 0.02f);
}

TEST_F(TimeTest, AHeldSlowMotionNeverRecoversAndTheFadesUseRealTime) {
    // Unlike BossSlowMotion, this holds its scale; ten seconds later it is unchanged.
    tm.SlowMotion(0.2f);
    engine.RunFrames(600);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.2f);
    struct Probe : Behaviour {
        float unscaled = 0;
        void Update() override { unscaled = TimeManager::UnscaledDeltaTime(); }
    };
    auto& p = engine.CreateObject("p").AddComponent<Probe>();
    engine.RunFrames(2);
    // At scale 0.2 a scaled frame would be about 0.0033 s; the full 1/60 shows that the slowdown
    // is left out.
    EXPECT_NEAR(p.unscaled, 1.f / 60.f, 1e-6);
    tm.SlowMotion(1.f);
    EXPECT_EQ(engine.time().fixedDeltaTime(), 0.02f);
}

}  // namespace
}  // namespace mf
