// The moments --screenshot-at waits for: the bot's won first level passes through each of them, in the
// order a player sees them, and none is there before its time.

#include "app/screenshot_moment.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "app/autoplay.hpp"
#include "app/game_app.hpp"
#include "level/temp_data.hpp"
#include "platform/engine.hpp"

namespace mf {
namespace {

TEST(ScreenshotMoment, AWonLevelPassesEveryMomentOfAWinInOrder) {
    const test::TempData prefsDir;
    Options options;
    options.headless = true;
    options.autoplay = Options::Autoplay::Merge;
    options.levels = 1;
    options.prefsFile = (prefsDir.root() / "prefs.json").string();
    Engine engine(MakeEngineConfig(options));
    Engine::Scope scope(engine);
    std::ostringstream out;
    AutoplayRun run(engine, options, out);
    std::map<std::string, int> first;
    while (run.Step())
        for (const std::string& name : ScreenshotMomentNames())
            if (!first.count(name) && MomentReached(engine, name)) first[name] = run.frames();

    const char* const won[] = {"splash", "ready", "fight",      "merge", "win",
                               "castle", "chest", "chest-open", "coins"};
    for (const char* name : won)
        EXPECT_TRUE(first.count(name)) << name << " never came";
    for (size_t i = 1; i < std::size(won); ++i)
        if (first.count(won[i - 1]) && first.count(won[i])) {
            EXPECT_LT(first[won[i - 1]], first[won[i]]) << won[i - 1] << " then " << won[i];
        }
    // Neither a loss nor the end screen belongs to a first level won.
    EXPECT_FALSE(first.count("loss"));
    EXPECT_FALSE(first.count("end"));
}

}  // namespace
}  // namespace mf
