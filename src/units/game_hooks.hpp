#pragma once
// The calls the game makes into parts that live behind one function each (analytics and its set-up),
// so the part that fills one only changes its body.

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/math.hpp"

namespace mf {

class Engine;
class Entity;
class GameObject;

struct GameHooks {
    // Analytics. The set-up runs `onReady` once the SDKs have reported in; GameLaunched marks the
    // splash screen's hand-over to the game.
    static void InitAnalytics(Engine& engine, std::function<void()> onReady);
    static void GameLaunched();
    static void LevelStart(int level);
    static void LevelComplete(int level);
    static void LevelFail(int level);
};

}  // namespace mf
