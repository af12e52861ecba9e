#pragma once
// The screens around the levels: the splash screen the game opens with and the end screen after the
// last level.

namespace mf {

class Engine;

void BuildSplashScene(Engine& engine);
void BuildEndScreenScene(Engine& engine);

}  // namespace mf
