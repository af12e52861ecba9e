#include "units/game_hooks.hpp"

#include <nlohmann/json.hpp>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "state/game_static.hpp"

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

}  // namespace mf
