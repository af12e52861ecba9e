// Replays: a seed and the bot's pointer give the same world frame after frame, and two games in one
// process, their frames interleaved, play exactly as each does alone (no state shared between engines).

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "app/game_app.hpp"
#include "app/level_lines.hpp"
#include "app/world_hash.hpp"
#include "level/temp_data.hpp"
#include "platform/log.hpp"

namespace mf {
namespace {

constexpr int kHashEvery = 30;

// One bot game of `levels` levels on its own engine and prefs file.
class Game {
public:
    Game(const test::TempData& dir, uint64_t seed, int levels) {
        _options.headless = true;
        _options.autoplay = Options::Autoplay::Merge;
        _options.levels = levels;
        _options.attempts = levels + 2;
        _options.seed = seed;
        _options.prefsFile = (dir.root() / ("prefs" + std::to_string(seed) + ".json")).string();
        _engine = std::make_unique<Engine>(MakeEngineConfig(_options));
        _run = std::make_unique<AutoplayRun>(*_engine, _options, _out);
    }
    // One frame; the fingerprint is taken every kHashEvery frames.
    bool Step() {
        if (!_run->Step()) return false;
        if (_run->frames() % kHashEvery == 0) hashes.push_back(WorldHash(*_engine));
        return true;
    }
    // The level lines (the summary line has wall-clock figures).
    std::string Levels() const { return test::LevelLines(_out.str()); }
    std::vector<uint64_t> hashes;

private:
    Options _options;
    std::ostringstream _out;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<AutoplayRun> _run;
};

struct Played {
    std::vector<uint64_t> hashes;
    std::string levels;
};

Played PlayAlone(const test::TempData& dir, uint64_t seed, int levels) {
    Game game(dir, seed, levels);
    while (game.Step()) {
    }
    return {game.hashes, game.Levels()};
}

TEST(Determinism, TwoRunsOfASeedMatchEveryThirtyFramesOverSeveralLevels) {
    LogCapture quiet;
    test::TempData first, second;
    const Played a = PlayAlone(first, 1, 3);
    const Played b = PlayAlone(second, 1, 3);
    ASSERT_GT(a.hashes.size(), 100u) << "three levels take minutes of game time";
    EXPECT_NE(a.levels.find("level 3 "), std::string::npos) << a.levels;
    EXPECT_EQ(a.levels, b.levels);
    ASSERT_EQ(a.hashes.size(), b.hashes.size());
    for (size_t i = 0; i < a.hashes.size(); ++i)
        ASSERT_EQ(a.hashes[i], b.hashes[i]) << "the runs part at frame " << (i + 1) * kHashEvery;
    EXPECT_NE(a.hashes.front(), a.hashes.back()) << "the fingerprint follows the game";
}

TEST(Determinism, TwoGamesInterleavedInOneProcessPlayAsEachAlone) {
    LogCapture quiet;
    test::TempData aloneDir, togetherDir;
    const Played alone1 = PlayAlone(aloneDir, 1, 2);
    const Played alone2 = PlayAlone(aloneDir, 2, 2);
    ASSERT_NE(alone1.hashes, alone2.hashes)
        << "the two seeds must play differently for this to show anything";

    Game one(togetherDir, 1, 2), two(togetherDir, 2, 2);
    for (bool more1 = true, more2 = true; more1 || more2;) {
        if (more1) more1 = one.Step();
        if (more2) more2 = two.Step();
    }
    EXPECT_NE(alone1.levels.find("level 2 "), std::string::npos) << alone1.levels;
    EXPECT_EQ(one.hashes, alone1.hashes);
    EXPECT_EQ(two.hashes, alone2.hashes);
    EXPECT_EQ(one.Levels(), alone1.levels);
    EXPECT_EQ(two.Levels(), alone2.levels);
}

}  // namespace
}  // namespace mf
