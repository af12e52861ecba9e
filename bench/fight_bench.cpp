// One frame of a fight, with one fixed step in it: N soldiers, half on each side, built the way the
// GamePlay scene builds a level (the army from a grid of cards, the enemies where a chunk would put
// them). Everyone is given more health than the run can take away, so the fight stays as it is: no one
// dies, nothing is spawned, and what a frame allocates is what a steady fight allocates.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "army/army_mover.hpp"
#include "content/arrow_template.hpp"
#include "content/battle_scene.hpp"
#include "content/camera_rig.hpp"
#include "content/grid_templates.hpp"
#include "content/persistent.hpp"
#include "content/reward_templates.hpp"
#include "content/template_table.hpp"
#include "content/unit_templates.hpp"
#include "content/world_templates.hpp"
#include "counting_allocator.hpp"
#include "grid/merge_grid_manager.hpp"
#include "level/templates_reference.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "units/entity.hpp"
#include "units/fight_manager.hpp"
#include "units/war_class.hpp"

namespace mf {
namespace {

constexpr float kCastleZ = 60.f;

class FightWorld {
public:
    explicit FightWorld(int soldiers) : engine(Config()) {
        engine.Instantiate(PersistentTemplate());
        BuildCameraRig(engine);
        GameObject& tables = engine.CreateObject("Templates");
        auto& table = tables.AddComponent<TemplatesReference>();
        table.templatesReference = BattleTemplateTable();
        table.BuildReferences();
        BuildPresentationTables(engine);
        BuildBattlePieces(engine);
        BuildGridPieces(engine);
        BuildRewardHud(engine);
        GameObject& world = engine.CreateObject("World");
        engine.Instantiate(BossGroundTemplate(), &world.transform())
            .transform()
            .SetPosition({0.f, 0.f, kCastleZ - 1.f});

        const int allies = soldiers / 2, enemies = soldiers - allies;
        const int width = allies <= 5 ? std::max(allies, 1) : allies <= 50 ? 10 : 25;
        const int height = (allies + width - 1) / width;
        nlohmann::json grid = nlohmann::json::array();
        for (int r = 0, placed = 0; r < height; ++r) {
            nlohmann::json row = nlohmann::json::array();
            for (int c = 0; c < width; ++c, ++placed)
                row.push_back(placed < allies ? nlohmann::json{{"warClass", "warrior"}, {"mergeLevel", 1}}
                                              : nlohmann::json(0));
            grid.push_back(row);
        }
        ArmyMover::instance->CustomInit(glm::vec3(0.f, 0.f, kCastleZ));
        MergeGridManager::instance->InitGrid(width, height, grid);
        // The enemies in a block a few steps ahead of the army, as wide as the track.
        for (int i = 0; i < enemies; ++i) {
            GameObject& body = engine.Instantiate(SoldierTemplate(), &world.transform());
            const int across = std::min(enemies, 10);
            body.transform().SetLocalPosition(
                {(static_cast<float>(i % 10) - 0.5f * static_cast<float>(across - 1)) * 0.2f, 0.f,
                 4.f + static_cast<float>(i / 10) * 0.2f});
            body.GetComponent<Entity>()->CustomInit({{"type", "human"}, {"warClass", "warrior"}});
        }
        FightManager& fight = *FightManager::instance;
        const auto toughen = [&] {
            for (const auto* list : {&fight.allyList, &fight.enemyList})
                for (const Ref<Entity>& soldier : *list)
                    if (soldier && soldier->warClass) {
                        soldier->warClass->maxHealth = 1e9f;
                        soldier->warClass->health = 1e9f;
                    }
        };
        const auto frame = [&] {
            toughen();
            engine.Tick(kFrame);
        };
        // The soldiers walk from the camera to their places first; then the finger on the track.
        const auto settled = [&] {
            for (const Ref<Entity>& ally : fight.allyList)
                if (ally && ally->isCelebrating()) return false;
            return true;
        };
        for (int i = 0; i < 900 && !settled(); ++i)
            frame();
        const glm::vec2 screen(engine.screenSize());
        engine.input().PressPointer({screen.x * 0.5f, screen.y * 0.75f});
        for (int i = 0; i < 3000 && !fight.isFighting; ++i)
            frame();
        // Long enough for everyone to close in; then on until a whole window of frames asks the heap
        // nothing, the buffers and free lists of the fight at its size (a bound, not a wait forever:
        // what still grows after it shows in the measured frames).
        for (int i = 0; i < 600; ++i)
            frame();
        for (int window = 0; window < 20; ++window) {
            const uint64_t before = bench::HeapAllocations();
            for (int i = 0; i < 120; ++i)
                frame();
            if (bench::HeapAllocations() == before) break;
        }
    }
    bool fighting() const { return FightManager::instance && FightManager::instance->isFighting; }

    static constexpr float kFrame = 1.f / 60.f;
    LogCapture quiet;
    Engine engine;
    Engine::Scope scope{engine};

private:
    static EngineConfig Config() {
        EngineConfig config;
        config.seed = 7;
        return config;
    }
};

void BM_FightFrame(benchmark::State& state) {
    FightWorld world(static_cast<int>(state.range(0)));
    if (!world.fighting()) {
        state.SkipWithError("the two sides never met");
        return;
    }
    // One fixed step in every frame.
    const float frame = world.engine.time().fixedDeltaTime();
    const bench::AllocationCounter allocations;
    for (auto _ : state)
        world.engine.Tick(frame);
    allocations.Report(state);
    if (!world.fighting()) state.SkipWithError("the fight ended while it was measured");
}
BENCHMARK(BM_FightFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mf
