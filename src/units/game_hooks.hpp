#pragma once
// The calls the game makes into parts that live behind one function each (sound manager, vibration
// setting), so the part that fills one only changes its body.

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/math.hpp"

namespace mf {

class Engine;
class Entity;
class GameObject;

struct GameHooks {
    // Sound manager.
    static void PlaySound(const std::string& pack, const std::string& name, glm::vec3 position);
    static void PlayRandomSound(const std::string& pack, glm::vec3 position);
    // Vibration request: one pulse, honouring the vibration setting.
    static void Vibrate(int milliseconds);
};

}  // namespace mf
