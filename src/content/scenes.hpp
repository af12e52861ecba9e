#pragma once
// The game's scenes, built in code from the templates of the content folder.

namespace mf {

class Engine;

// The first scene, opened at start and never loaded by name afterwards.
inline constexpr const char* kSplashScene = "Splash";

// Registers the splash screen, "GamePlay" and "EndScreen" with the engine.
void RegisterScenes(Engine& engine);
// The scene the game opens first.
const char* FirstScene();

}  // namespace mf
