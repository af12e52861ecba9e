#pragma once
// The calls the battle makes into parts of the game that are not built yet (sound manager, vibration
// setting, castle, chest, coin counter, progress bar, tutorials, analytics, ground splashes).
// Each is one function, so the part that comes later only fills its body.

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/math.hpp"

namespace mf {

class GameObject;

struct GameHooks {
    // Sound manager.
    static void PlaySound(const std::string& pack, const std::string& name, glm::vec3 position);
    static void PlayRandomSound(const std::string& pack, glm::vec3 position);
    // Vibration request: one pulse, honouring the vibration setting.
    static void Vibrate(int milliseconds);

    // Castle and chest.
    static void CastleCelebrate();
    // The walls in front of the castle go at the castle sequence.
    static void DestroyWalls();
    static std::optional<glm::vec3> CastlePosition();
    static bool ChestExists();
    static void ShowChestBackdrop(float opacity);

    // HUD.
    static void CoinsSetTarget(int amount);
    static void CoinsCanvasToFront();
    static void ProgressBarWin();
    static void ProgressBarSetTargetRatio(float ratio);

    // Tutorials.
    static void TutoMoveCustomInit(float gridTopY);

    // Analytics.
    static void LevelStart(int level);
    static void LevelComplete(int level);
    static void LevelFail(int level);

    // Ground splash.
    static void SplashSetColor(GameObject& splash, Color color);
    static void SplashSetScale(GameObject& splash, glm::vec3 scale);
};

}  // namespace mf
