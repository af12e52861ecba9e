// Session counting across launches of the game on one preferences file: the first launch, the offline
// time before the next and the online time of a session, focus changes ignored until the splash screen
// has handed over, and the level reports with their level number as text.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "analytics/event_init.hpp"
#include "analytics/proto_events.hpp"
#include "content/flow_scenes.hpp"
#include "content/persistent.hpp"
#include "flow/splash_logo.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace mf {
namespace {

namespace fs = std::filesystem;

// In whole seconds. It lies 349483647 below the largest 32-bit int, so the minutes the tests add
// cannot overflow.
constexpr int kFirstLaunch = 1798000000;

// One launch of the game: a fresh engine on the shared preferences file, its UTC clock set by the test.
class Launch {
public:
    Launch(const fs::path& prefs, const int& clock) {
        EngineConfig config;
        config.prefsPath = prefs;
        engine = std::make_unique<Engine>(config);
        // The lambda refers to the test's own variable, so a later change of it moves the engine's
        // time, and the variable must outlive the launch. The added 0.75 tells cutting from
        // rounding: rounding would store kFirstLaunch + 1.
        engine->time().SetUtcClock([&clock] { return static_cast<double>(clock) + 0.75; });
        engine->RegisterScene("Splash", BuildSplashScene);
        engine->RegisterScene("GamePlay", [](Engine& e) { e.Instantiate(PersistentTemplate()); });
    }
    // Past the splash screen into the game scene.
    void ToGame() {
        engine->LoadSceneNow("Splash");
        // At most 720 ticks, 12 simulated seconds, so a splash screen that never hands over fails
        // the assertion below instead of hanging the test. That assertion leaves only this helper;
        // the calling test runs on.
        for (int i = 0; i < 60 * 12 && engine->activeSceneName() != "GamePlay"; ++i)
            engine->Tick(1.f / 60.f);
        ASSERT_EQ(engine->activeSceneName(), "GamePlay");
    }
    // Gives -1 for a key that is not stored, which is how the tests check that a timestamp was
    // never written.
    int Stored(const char* key) const { return engine->prefs().GetInt(key, -1); }

    std::unique_ptr<Engine> engine;
};

class Sessions : public ::testing::Test {
protected:
    Sessions() {
        static std::atomic<int> counter{0};
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for tests within one process. The directory is still emptied first, because a
        // process id can come round again.
        dir = fs::path(::testing::TempDir()) /
              ("mf_sessions_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        prefs = dir / "prefs.json";
    }
    ~Sessions() override {
        // The flag is static and would leak into later tests; resetting it here also covers a test
        // that stops early at a failed assertion.
        ProtoEvents::inAuthoringTool = false;
        std::error_code ec;
        // The overload with an error code reports failure without throwing a filesystem error out
        // of a destructor.
        fs::remove_all(dir, ec);
    }

    fs::path dir, prefs;
    int clock = kFirstLaunch;
    LogCapture log;
};

TEST_F(Sessions, LaunchesAndFocusGainsCountSessionsWithTheOfflineAndOnlineTimesBetween) {
    {
        // Each launch has its own block, so its engine is destroyed before the next one opens the
        // same preferences file.
        Launch first(prefs, clock);
        first.ToGame();
        EXPECT_EQ(first.Stored(EventInit::kSessionNumberKey), 1);
        EXPECT_EQ(first.Stored(EventInit::kLastTimestampStartKey), kFirstLaunch) << "whole seconds, cut";
        EXPECT_EQ(first.Stored(EventInit::kLastTimestampStopKey), -1);
        EXPECT_TRUE(log.Contains("---> Game Init <---"));
        EXPECT_FALSE(log.Contains("delayMinute")) << "no offline time before the very first session";

        clock += 120;
        first.engine->SetFocused(false);
        EXPECT_EQ(first.Stored(EventInit::kLastTimestampStopKey), kFirstLaunch + 120);
        EXPECT_TRUE(log.Contains("---> delaySecond of online time 120"));
        EXPECT_EQ(first.Stored(EventInit::kSessionNumberKey), 1) << "a stop does not count a session";
    }
    log.Clear();
    // Time with the game shut: 90 seconds since the stop at kFirstLaunch + 120 make the 1.5
    // minutes expected below.
    clock += 90;
    {
        Launch second(prefs, clock);
        second.ToGame();
        EXPECT_EQ(second.Stored(EventInit::kSessionNumberKey), 2);
        EXPECT_TRUE(log.Contains("---> delayMinute from last offline time 1.5"));
        EXPECT_EQ(second.Stored(EventInit::kLastTimestampStartKey), clock);

        // Within one run, every focus gain after a loss is a session of its own.
        clock += 30;
        second.engine->SetFocused(false);
        // Offline time runs from the last stop, not from the session's start: 600 / 60 gives 10
        // minutes, and the 30 seconds played before do not count.
        clock += 600;
        second.engine->SetFocused(true);
        EXPECT_EQ(second.Stored(EventInit::kSessionNumberKey), 3);
        EXPECT_TRUE(log.Contains("---> delayMinute from last offline time 10"));
        second.engine->SetFocused(false);
    }
    log.Clear();
    {
        // The clock has not moved since the last stop, so this launch must count as a session even
        // after no offline time at all.
        Launch third(prefs, clock);
        third.ToGame();
        EXPECT_EQ(third.Stored(EventInit::kSessionNumberKey), 4);
    }
    // A new Prefs object reads the file after all three engines are gone.
    EXPECT_EQ(Prefs(prefs).GetInt(EventInit::kSessionNumberKey), 4) << "kept in the file, not only in memory";
}

TEST_F(Sessions, FocusChangesDuringTheSplashScreenChangeNothing) {
    Launch launch(prefs, clock);
    launch.engine->LoadSceneNow("Splash");
    launch.engine->RunFrames(30);
    ASSERT_EQ(launch.Stored(EventInit::kSessionNumberKey), 1) << "the set-up has opened the first session";
    ASSERT_EQ(launch.engine->activeSceneName(), "Splash");
    for (bool focus : {false, true, false, true}) {
        // Moving the clock before each change makes a wrongly written timestamp show, as it would
        // differ from kFirstLaunch.
        clock += 10;
        launch.engine->SetFocused(focus);
    }
    EXPECT_EQ(launch.Stored(EventInit::kSessionNumberKey), 1);
    EXPECT_EQ(launch.Stored(EventInit::kLastTimestampStopKey), -1);
    EXPECT_EQ(launch.Stored(EventInit::kLastTimestampStartKey), kFirstLaunch);
    EXPECT_FALSE(log.Contains("SESSION STOP"));

    // The hand-over's second call of the one-time set-up opens no second session.
    for (int i = 0; i < 60 * 12 && launch.engine->activeSceneName() != "GamePlay"; ++i)
        launch.engine->Tick(1.f / 60.f);
    ASSERT_EQ(launch.engine->activeSceneName(), "GamePlay");
    EXPECT_EQ(launch.Stored(EventInit::kSessionNumberKey), 1);
    // The same loss of focus that was ignored before is recorded now. Ticks do not move the test's
    // clock, so the stop is stored as kFirstLaunch + 40, after four steps of 10.
    launch.engine->SetFocused(false);
    EXPECT_EQ(launch.Stored(EventInit::kLastTimestampStopKey), clock);
}

TEST_F(Sessions, StoredCountersTheGameNeverWritesCountAsAbsent) {
    struct Case {
        int sessionNumber;
        int lastStop;
        int expectedSession;
        bool offlineTime;
    };
    // Zero and negative values count as nothing stored: the session number restarts at 1 and no
    // offline time is logged. A stored 7 becomes 8, with 60 seconds giving 1 minute. The largest
    // int stays as it is, since adding one would overflow.
    for (const Case& c : {Case{0, 0, 1, false}, Case{-5, -60, 1, false}, Case{7, kFirstLaunch - 60, 8, true},
                          Case{2147483647, kFirstLaunch - 60, 2147483647, true}}) {
        // Must come before the launch, whose engine works on this file; it also overwrites what
        // the previous case's launch left under both keys.
        Prefs(prefs).SetInts({{EventInit::kSessionNumberKey, c.sessionNumber},
                              {EventInit::kLastTimestampStopKey, c.lastStop}});
        // The last two cases expect the same offline line, so without clearing, the third's line
        // would satisfy the fourth.
        log.Clear();
        Launch launch(prefs, clock);
        launch.ToGame();
        EXPECT_EQ(launch.Stored(EventInit::kSessionNumberKey), c.expectedSession) << c.sessionNumber;
        EXPECT_EQ(log.Contains("delayMinute from last offline time 1"), c.offlineTime) << c.sessionNumber;
    }
}

TEST_F(Sessions, LevelReportsCarryTheLevelNumberAsTextAndNoneInTheAuthoringMode) {
    Engine engine;
    Engine::Scope scope(engine);
    auto recording = std::make_unique<RecordingAnalytics>();
    // Taken before the move: ownership passes to the engine, but the object stays at its address,
    // so the reference holds while the engine keeps it.
    RecordingAnalytics& reports = *recording;
    engine.SetAnalytics(std::move(recording));

    ProtoEvents::LevelStart(2);
    ProtoEvents::LevelComplete(2);
    ProtoEvents::LevelFail(2);
    // Stops the test here if reports are missing, because the loop below indexes three of them.
    ASSERT_EQ(reports.events.size(), 3u);
    const struct {
        const char* event;
        // Equality of ordered_json depends on field order too, and the text "2" does not equal the
        // number 2, so both order and type are checked.
        nlohmann::ordered_json fields;
    } expected[] = {
        {"levelStart", {{"level", "2"}}},
        {"levelComplete", {{"level", "2"}, {"completed", true}, {"score", 0}}},
        {"levelFail", {{"level", "2"}, {"completed", false}, {"score", 0}}},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reports.events[i].name, expected[i].event);
        EXPECT_EQ(reports.events[i].fields, expected[i].fields) << expected[i].event;
    }

    ProtoEvents::inAuthoringTool = true;
    ProtoEvents::LevelStart(3);
    ProtoEvents::LevelComplete(3);
    ProtoEvents::LevelFail(3);
    // Still the three from before: the calls made with the flag set added nothing.
    EXPECT_EQ(reports.events.size(), 3u);
}

}  // namespace
}  // namespace mf
