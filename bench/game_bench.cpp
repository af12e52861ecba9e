// The game as a whole: building each shipped level, and the bot's headless campaign.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/autoplay.hpp"
#include "app/game_app.hpp"
#include "content/scenes.hpp"
#include "counting_allocator.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "state/levels.hpp"

namespace mf {
namespace {

// The GamePlay scene of level I, built over the one before it (the old scene goes first).
void BM_LoadMap(benchmark::State& state) {
    LogCapture quiet;
    Engine engine;  // preferences in memory only
    Engine::Scope scope(engine);
    RegisterScenes(engine);
    engine.prefs().SetInt("level", static_cast<int>(state.range(0)));
    engine.LoadSceneNow("GamePlay");
    const bench::AllocationCounter allocations;
    for (auto _ : state)
        engine.LoadSceneNow("GamePlay");
    allocations.Report(state);
    if (!quiet.Texts(LogLevel::Error).empty())
        state.SkipWithError(quiet.Texts(LogLevel::Error).front().c_str());
}
BENCHMARK(BM_LoadMap)
    ->DenseRange(0, static_cast<int>(Levels::levels.size()) - 1)
    ->Unit(benchmark::kMillisecond);

// Eight levels by the bot on fresh preferences, as `--headless --autoplay --levels 8 --attempts 16
// --seed 1 --simulate` plays them; `ratio` is game time over wall time.
void BM_Campaign(benchmark::State& state) {
    LogCapture quiet;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mergefront-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Options options;
    options.headless = true;
    options.autoplay = Options::Autoplay::Merge;
    options.levels = 8;
    options.attempts = 16;
    options.seed = 1;
    options.simulate = true;
    options.prefsFile = (dir / "prefs.json").string();
    double frames = 0.0;
    uint64_t allocationsTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(options.prefsFile);
        state.ResumeTiming();
        std::ostringstream out;
        Engine engine(MakeEngineConfig(options));
        Engine::Scope scope(engine);
        const uint64_t before = bench::HeapAllocations();
        AutoplayRun run(engine, options, out);
        while (run.Step()) {
        }
        allocationsTotal += bench::HeapAllocations() - before;
        frames += run.frames();
    }
    std::filesystem::remove_all(dir);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocationsTotal), benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    // Game seconds per wall second: 60 frames a game second.
    state.counters["ratio"] = benchmark::Counter(frames / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Campaign)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mf
