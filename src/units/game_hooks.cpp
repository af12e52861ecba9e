#include "units/game_hooks.hpp"

#include <nlohmann/json.hpp>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "state/game_static.hpp"

#include "level/map_loader.hpp"

namespace mf {

void GameHooks::PlaySound(const std::string& pack, const std::string& name, glm::vec3 position) {
    if (GameStatic::instance && GameStatic::instance->mute) return;
    Engine::Current().audio().PlayOneShot(pack + "/" + name, position);
}

void GameHooks::PlayRandomSound(const std::string& pack, glm::vec3 position) {
    if (GameStatic::instance && GameStatic::instance->mute) return;
    Engine::Current().audio().PlayOneShot(pack, position);
}

void GameHooks::Vibrate(int milliseconds) {
    if (GameStatic::instance && !GameStatic::instance->vibrate) return;
    Engine::Current().haptics().Vibrate(milliseconds);
}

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

}  // namespace mf
