#pragma once
// The game's scenes, built in code from the templates of the content folder.

namespace mf {

class Engine;

// Registers "GamePlay" (and the other scenes as they exist) with the engine.
void RegisterScenes(Engine& engine);
// The scene the game opens first.
const char* FirstScene();

}  // namespace mf
