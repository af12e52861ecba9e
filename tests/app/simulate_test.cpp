// --simulate leaves out looks only: the game's logic, frame by frame, and every level line are those of
// the run that computes everything.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/autoplay.hpp"
#include "app/game_app.hpp"
#include "app/level_lines.hpp"
#include "app/world_hash.hpp"
#include "level/temp_data.hpp"
#include "platform/log.hpp"

namespace mf {
namespace {

// One bot-played game with its own engine and output. The two runs compared below differ only in
// the simulate flag and the preferences file. The bot's run is handed the engine, the options and
// the stream, so it is declared last: it is then destroyed first, while they still exist.
class BotRun {
public:
    BotRun(const test::TempData& dir, bool simulate) {
        _options.headless = true;
        _options.autoplay = Options::Autoplay::Merge;
        _options.levels = 2;
        _options.attempts = 4;
        _options.seed = 3;
        _options.simulate = simulate;
        _options.prefsFile = (dir.root() / "prefs.json").string();
        // The options must be complete by now, as the engine's configuration is derived from them.
        engine = std::make_unique<Engine>(MakeEngineConfig(_options));
        _run = std::make_unique<AutoplayRun>(*engine, _options, _out);
    }
    bool Step() { return _run->Step(); }
    std::string Levels() const { return test::LevelLines(_out.str()); }
    std::unique_ptr<Engine> engine;

private:
    Options _options;
    std::ostringstream _out;
    std::unique_ptr<AutoplayRun> _run;
};

TEST(Simulate, TheLogicMatchesTheFullRunOnEveryFrameWhileTheLooksAreSkipped) {
    LogCapture quiet;
    // A directory for each run, so that neither finds progress the other has stored.
    test::TempData fullDir, simulatedDir;
    BotRun full(fullDir, false), simulated(simulatedDir, true);
    ASSERT_TRUE(simulated.engine->simulating());
    ASSERT_FALSE(full.engine->simulating());
    int frames = 0;
    bool looksDiffer = false;
    for (;;) {
        // Both runs advance one step per pass and are compared at once, so a failure names the
        // first frame where they part.
        const bool more = full.Step();
        ASSERT_EQ(simulated.Step(), more) << "one run ended before the other, at frame " << frames;
        if (!more) break;
        ++frames;
        ASSERT_EQ(LogicHash(*simulated.engine), LogicHash(*full.engine))
            << "the runs part at frame " << frames;
        // The looks' own numbers feed the camera shake and so the coins: a simulation draws them all.
        ASSERT_EQ(simulated.engine->presentationRandom().state(), full.engine->presentationRandom().state())
            << "the presentation numbers part at frame " << frames;
        // Once a difference is found, the short circuit spares the remaining frames both world
        // hashes.
        looksDiffer = looksDiffer || WorldHash(*simulated.engine) != WorldHash(*full.engine);
    }
    // Guards against a pass that proves nothing because the runs ended early.
    EXPECT_GT(frames, 1000) << "two levels take a minute of game time";
    EXPECT_NE(full.Levels().find("level 2 "), std::string::npos) << full.Levels();
    EXPECT_EQ(simulated.Levels(), full.Levels());
    EXPECT_TRUE(looksDiffer) << "--simulate skipped nothing";
}

TEST(Simulate, OnlyAHeadlessRunSimulates) {
    EXPECT_EQ(ParseOptions({"--simulate"}).error,
              "--simulate skips what a window would show: add --headless");
    EXPECT_EQ(ParseOptions({"--headless", "--simulate"}).error, "");
    // Options built directly bypass the parser's check, so MakeEngineConfig has to drop the flag
    // itself.
    Options windowed;
    windowed.simulate = true;
    EXPECT_FALSE(MakeEngineConfig(windowed).simulate);
}

}  // namespace
}  // namespace mf
