#include "units/game_hooks.hpp"

#include <nlohmann/json.hpp>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "state/game_static.hpp"

#include "level/map_loader.hpp"

namespace mf {

void GameHooks::CastleCelebrate() {}

std::optional<glm::vec3> GameHooks::CastlePosition() {
    if (!Engine::HasCurrent()) return std::nullopt;
    if (GameObject* castle = Engine::Current().FindObject("Castle")) return castle->transform().position();
    return std::nullopt;
}

bool GameHooks::ChestExists() {
    return false;
}
void GameHooks::ShowChestBackdrop(float) {}

void GameHooks::CoinsSetTarget(int) {}
void GameHooks::CoinsCanvasToFront() {}

void GameHooks::TutoMoveCustomInit(float) {}

void GameHooks::DestroyWalls() {
    if (!MapLoader::instance) return;
    for (const Ref<GameObject>& wall : MapLoader::instance->wallList)
        if (wall) Engine::Current().Destroy(*wall);
}

void GameHooks::InitAnalytics(Engine& engine, std::function<void()> onReady) {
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
