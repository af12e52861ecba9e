/*
 * Binds three scene names to their build functions and names the splash as the opening scene,
 * through one constant so both agree.
 */
#include "content/scenes.hpp"

#include "content/flow_scenes.hpp"
#include "content/gameplay_scene.hpp"
#include "platform/engine.hpp"

namespace mf {

void RegisterScenes(Engine& engine) {
    engine.RegisterScene(kSplashScene, BuildSplashScene);
    engine.RegisterScene("GamePlay", BuildGamePlayScene);
    engine.RegisterScene("EndScreen", BuildEndScreenScene);
}

const char* FirstScene() {
    return kSplashScene;
}

}  // namespace mf
