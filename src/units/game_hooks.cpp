/*
 * Forwards level events to the engine's analytics, with the level number sent as text. A win and a
 * loss share one event name, so only the completed flag tells them apart.
 */
#include "units/game_hooks.hpp"

#include <nlohmann/json.hpp>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "state/game_static.hpp"

namespace mf {

void GameHooks::InitAnalytics(Engine& engine, std::function<void()> onReady) {
    // The callback is moved on, not called here; analytics decides when it runs.
    engine.analytics().Initialize(std::move(onReady));
}

void GameHooks::GameLaunched() {}

void GameHooks::LevelStart(int level) {
    Engine::Current().analytics().Report("level_start", {{"level", std::to_string(level)}});
}

void GameHooks::LevelComplete(int level) {
    Engine::Current().analytics().Report(
        "level_finish", {{"level", std::to_string(level)}, {"completed", true}, {"score", 0}});
}

void GameHooks::LevelFail(int level) {
    Engine::Current().analytics().Report(
        "level_finish", {{"level", std::to_string(level)}, {"completed", false}, {"score", 0}});
}

}  // namespace mf
