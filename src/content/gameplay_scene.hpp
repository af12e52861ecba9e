#pragma once

namespace mf {

class Engine;

// One level: the persistent object, the camera and light, and the level's managers.
void BuildGamePlayScene(Engine& engine);

}  // namespace mf
