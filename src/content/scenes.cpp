#include "content/scenes.hpp"

#include "content/gameplay_scene.hpp"
#include "platform/engine.hpp"

namespace mf {

void RegisterScenes(Engine& engine) {
    engine.RegisterScene("GamePlay", BuildGamePlayScene);
}

const char* FirstScene() {
    return "GamePlay";
}

}  // namespace mf
