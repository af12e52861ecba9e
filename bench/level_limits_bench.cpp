// The largest levels the data limits accept: building one, and playing frames of its biggest fight.
// Both must stay far inside a frame's budget for the limits to be the right ones.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_app.hpp"
#include "level/data_limits.hpp"

namespace mf {
namespace {

using nlohmann::json;

json Chunk(int width, int height, int soldiers, int mergeLevel) {
    json map = json::array();
    for (int r = 0; r < height; ++r) {
        json row = json::array();
        for (int c = 0; c < width; ++c)
            row.push_back(r * width + c < soldiers ? json{{"type", "human"}, {"mergeLevel", mergeLevel}}
                                                   : json(0));
        map.push_back(row);
    }
    return json{{"width", width}, {"height", height}, {"map", map}};
}

// The shipped data with the first level replaced by one at the limits: a full grid of cards at the
// highest merge level, a squad of every soldier the level may still hold, ahead of a one-soldier boss.
const std::filesystem::path& LargestLevelData() {
    static const std::filesystem::path root = [] {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("mf_bench_limits_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::copy(MF_SOURCE_DATA_DIR, dir, std::filesystem::copy_options::recursive);
        json grid = json::array();
        for (int r = 0; r < kMaxGridHeight; ++r) {
            json row = json::array();
            for (int c = 0; c < kMaxGridWidth; ++c)
                row.push_back(
                    json{{"warClass", c % 2 ? "archer" : "warrior"}, {"mergeLevel", kMaxMergeLevel}});
            grid.push_back(row);
        }
        const json level = {{"chunks", {"bench_squad", "bench_boss"}},
                            {"gridWidth", kMaxGridWidth},
                            {"gridHeight", kMaxGridHeight},
                            {"grid", grid}};
        std::ofstream(dir / "Json/Levels/Real/Prototype/1-1.json") << level.dump();
        std::ofstream(dir / "Json/Chunks/bench_squad.json")
            << Chunk(kMaxChunkWidth, 8, kMaxLevelSoldiers - 1, kMaxMergeLevel).dump();
        std::ofstream(dir / "Json/Chunks/bench_boss.json") << Chunk(1, 1, 1, kMaxMergeLevel).dump();
        return dir;
    }();
    return root;
}

EngineConfig Config() {
    EngineConfig config;
    config.dataRoot = LargestLevelData();
    return config;
}

void BM_BuildLargestLevel(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine(Config());
        StartGame(engine, "GamePlay");
        engine.Tick(1.f / 60.f);
    }
}
BENCHMARK(BM_BuildLargestLevel)->Unit(benchmark::kMillisecond);

// A second of the game (60 frames) with a finger held on the track: the army marches into the squad.
void BM_SecondOfLargestFight(benchmark::State& state) {
    Engine engine(Config());
    Engine::Scope scope(engine);
    StartGame(engine, "GamePlay");
    engine.input().PressPointer({270.f, 700.f});
    for (auto _ : state)
        for (int i = 0; i < 60; ++i)
            engine.Tick(1.f / 60.f);
}
BENCHMARK(BM_SecondOfLargestFight)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace mf
