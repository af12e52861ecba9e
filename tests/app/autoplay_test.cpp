// The autoplay bot: it must play the shipped first level to a win, time its way past a blade that
// sweeps the whole track, and merge equal cards only in merge mode — all through the pointer.

#include "app/autoplay.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.hpp"
#include "grid/stats.hpp"
#include "level/temp_data.hpp"
#include "platform/prefs.hpp"
#include "platform/resources.hpp"
#include "units/entity.hpp"
#include "units/fight_manager.hpp"
#include "units/war_class.hpp"

namespace mf {
namespace {

struct BotRun {
    int code = -1;
    std::string out;
    int allies = 0;       // living allies when the bot stopped
    int topLevel = 0;     // highest merge level among them
    int savedLevel = -1;  // the level stored in the prefs
    std::string army;     // when the attempt ended, where each living ally stood and its health
};

BotRun Autoplay(const test::TempData& prefsDir, const std::string& dataDir, Options::Autoplay mode,
                int attempts, uint64_t seed = 1) {
    Options options;
    options.headless = true;
    options.autoplay = mode;
    options.levels = 1;
    options.attempts = attempts;
    options.seed = seed;
    options.dataDir = dataDir;
    options.prefsFile = (prefsDir.root() / "prefs.json").string();
    Engine engine(MakeEngineConfig(options));
    Engine::Scope scope(engine);
    std::ostringstream out;
    BotRun run;
    // The army as it stood when the attempt ended: the run goes on to the next scene.
    run.code = RunAutoplay(engine, options, out, nullptr, [&run, &engine](const FightManager& fight) {
        run.allies = 0;
        run.topLevel = 0;
        run.army = "frame " + std::to_string(std::lround(engine.time().time() * 60.0)) + ": ";
        for (const Ref<Entity>& ally : fight.allyList)
            if (ally && !ally->isDead) {
                ++run.allies;
                if (ally->stats) run.topLevel = std::max(run.topLevel, ally->stats->mergeLevel);
                const glm::vec3 at = ally->transform().position();
                char soldier[96];
                std::snprintf(soldier, sizeof soldier, "%.3f %.3f %.2f; ", at.x, at.z,
                              ally->warClass ? ally->warClass->health : 0.f);
                run.army += soldier;
            }
    });
    run.out = out.str();
    run.savedLevel = engine.prefs().GetInt("level", -1);
    return run;
}

TEST(Autoplay, WinsTheShippedFirstLevelFromFreshPrefs) {
    test::TempData prefs;
    const BotRun run = Autoplay(prefs, "", Options::Autoplay::Merge, 1);
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.rfind("level 1 (Real/Prototype/1-1): won in ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("campaign: 1 won, 0 lost"), std::string::npos) << run.out;
    EXPECT_EQ(run.savedLevel, 1);
}

TEST(Autoplay, AStoredEndOfCampaignIsPassedWithATouchAndTheFirstLevelWonAgainKeepingTheCoins) {
    test::TempData prefs;
    {
        Prefs stored(prefs.root() / "prefs.json");
        stored.SetInt("level", 8);
        stored.SetInt("coins", 1000);
    }
    const BotRun run = Autoplay(prefs, "", Options::Autoplay::Merge, 1);
    EXPECT_EQ(run.code, 0) << run.out;
    const size_t reached = run.out.find("end screen reached, coins 1000");
    const size_t passed = run.out.find("end screen passed");
    const size_t won = run.out.find("level 1 (Real/Prototype/1-1): won in ");
    ASSERT_NE(reached, std::string::npos) << run.out;
    ASSERT_NE(passed, std::string::npos) << run.out;
    ASSERT_NE(won, std::string::npos) << run.out;
    EXPECT_LT(reached, passed);
    EXPECT_LT(passed, won);
    EXPECT_NE(run.out.find("coins 1150"), std::string::npos) << run.out;
    EXPECT_EQ(run.savedLevel, 1);
}

// Levels of their own, on a copy of the shipped data.
class AutoplayLevel : public ::testing::Test {
protected:
    void Write(const std::vector<std::string>& chunks, const std::string& grid,
               const std::string& blade = R"({"type": "groundSawblade"})") {
        data.CopyFrom(Resources::DefaultRoot());
        std::string list;
        for (const std::string& c : chunks)
            list += (list.empty() ? "\"" : ", \"") + c + "\"";
        data.Write("Json/Levels/Real/Prototype/1-1",
                   R"({"chunks": [)" + list + R"(], "gridWidth": 5, "gridHeight": 3, "grid": )" + grid + "}");
        // The large full-width blade, near the start of a 2-unit chunk.
        std::string map = "[";
        for (int r = 0; r < 10; ++r)
            map += std::string(r ? "," : "") + (r == 8 ? "[0, 0, " + blade + ", 0, 0]" : "[0, 0, 0, 0, 0]");
        data.Write("Json/Chunks/gate", R"({"width": 5, "height": 10, "map": )" + map + "]}");
        data.Write("Json/Chunks/lone_boss", R"({"width": 1, "height": 1, "map": [[{"type": "human"}]]})");
    }
    static std::string Row(const std::string& a, const std::string& b, const std::string& c,
                           const std::string& d, const std::string& e) {
        return "[" + a + "," + b + "," + c + "," + d + "," + e + "]";
    }
    const std::string w = R"({"warClass": "warrior", "mergeLevel": 1})";
    test::TempData data, prefs;
};

TEST_F(AutoplayLevel, AFullArmyTimesItsWayPastAFullWidthBlade) {
    // Three full rows: no room to step aside, so only timing saves the soldiers. The grid is full, so
    // the lone boss pays coins instead of joining; a lone level-1 boss cannot kill one of fifteen.
    // This blade catches eight soldiers of an army that walks straight on, even from one edge.
    const std::string row = Row(w, w, w, w, w);
    Write({"gate", "lone_boss"}, "[" + row + "," + row + "," + row + "]",
          R"({"type": "groundSawblade", "scale": 1.25, "speed": 0.8, "startPos": 2})");
    const BotRun run = Autoplay(prefs, data.root().string(), Options::Autoplay::NoMerge, 1);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.allies, 15) << run.out;
}

TEST_F(AutoplayLevel, BladesAtTheEdgesOfTheDataLimitsStillLetTheBotFinishItsAttempt) {
    // A blade that stands still or crawls over the widest path gives a round trip of hours: the bot's
    // look-ahead must stay bounded however far it would have to look.
    const std::string blades[] = {
        R"({"type": "groundSawblade", "pos1": -10, "pos2": 10, "speed": 0})",
        R"({"type": "groundSawblade", "pos1": -10, "pos2": 10, "speed": 0.0001, "scale": 10})",
    };
    for (const std::string& blade : blades) {
        SCOPED_TRACE(blade);
        const std::string row = Row(w, "0", w, "0", w);
        Write({"gate", "lone_boss"}, "[" + row + "," + row + "," + row + "]", blade);
        test::TempData runPrefs;
        const BotRun run = Autoplay(runPrefs, data.root().string(), Options::Autoplay::NoMerge, 1);
        EXPECT_TRUE(run.code == 0 || run.code == 3) << run.out;
        EXPECT_EQ(run.out.rfind("level 1 (Real/Prototype/1-1): ", 0), 0u) << run.out;
    }
}

TEST_F(AutoplayLevel, TwelveSeedsAreTwelvePlayersWhoEachPassTheBladeAndWinInTheirOwnWay) {
    // The game's own randomness only dresses the scene: when the army steps past the blade, and so
    // when the level is won, is the player's doing.
    const std::string none = Row("0", "0", "0", "0", "0");
    Write({"gate", "lone_boss"}, "[" + none + "," + Row(w, "0", w, "0", w) + "," + none + "]");
    std::set<std::string> endings;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        test::TempData runPrefs;
        const BotRun run = Autoplay(runPrefs, data.root().string(), Options::Autoplay::Merge, 1, seed);
        EXPECT_EQ(run.out.rfind("level 1 (Real/Prototype/1-1): won in ", 0), 0u)
            << "seed " << seed << run.out;
        endings.insert(run.army);
    }
    EXPECT_EQ(endings.size(), 12u);
}

TEST_F(AutoplayLevel, RunningOutOfAttemptsExitsWithThree) {
    const std::string none = Row("0", "0", "0", "0", "0");
    const std::string a = R"({"warClass": "archer", "mergeLevel": 1})";
    Write({"strong_boss"}, "[" + none + "," + Row("0", "0", a, "0", "0") + "," + none + "]");
    data.Write("Json/Chunks/strong_boss",
               R"({"width": 1, "height": 1, "map": [[{"type": "human", "mergeLevel": 6, "isBoss": true}]]})");
    const BotRun run = Autoplay(prefs, data.root().string(), Options::Autoplay::Merge, 2);
    EXPECT_EQ(run.code, 3) << run.out;
    EXPECT_NE(run.out.find("campaign: 0 won, 2 lost"), std::string::npos) << run.out;
    // Scripts count attempts and coins per level from these lines.
    EXPECT_NE(run.out.find("enemies defeated, coins 0, earned 0, attempt 1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("enemies defeated, coins 0, earned 0, attempt 2\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.savedLevel, -1) << "nothing won, nothing stored";
}

TEST_F(AutoplayLevel, MergesAnEqualPairOnlyInMergeMode) {
    const std::string none = Row("0", "0", "0", "0", "0");
    Write({"lone_boss"}, "[" + none + "," + Row("0", w, "0", w, "0") + "," + none + "]");
    const BotRun merged = Autoplay(prefs, data.root().string(), Options::Autoplay::Merge, 1);
    ASSERT_EQ(merged.code, 0) << merged.out;
    EXPECT_EQ(merged.topLevel, 2) << merged.out;
    test::TempData otherPrefs;
    const BotRun kept = Autoplay(otherPrefs, data.root().string(), Options::Autoplay::NoMerge, 1);
    ASSERT_EQ(kept.code, 0) << kept.out;
    EXPECT_EQ(kept.topLevel, 1) << kept.out;
    EXPECT_GE(kept.allies, 2) << kept.out;
}

}  // namespace
}  // namespace mf
