#pragma once
// The calls the battle makes into parts of the game that are not built yet (sound manager, vibration
// setting, camera, progress bar, tutorials, analytics, ground splashes).
// Each is one function, so the part that comes later only fills its body.

#include <string>

#include <glm/glm.hpp>

#include "platform/math.hpp"

namespace mf {

class Entity;
class GameObject;

struct GameHooks {
    // Sound manager.
    static void PlaySound(const std::string& pack, const std::string& name, glm::vec3 position);
    static void PlayRandomSound(const std::string& pack, glm::vec3 position);
    // Vibration request: one pulse, honouring the vibration setting.
    static void Vibrate(int milliseconds);

    // Camera.
    static void CameraSeeBoss(Entity& unit);
    static void CameraSeeCastle();
    static void CameraShake(float duration, float magnitude);
    // Eases the main camera towards the follow view at `followPosition`.z (its height and pitch kept), or
    // towards the view a SeeBoss or SeeCastle holds it on, while no camera behaviour does it.
    static void CameraStandIn(glm::vec3 followPosition);
    static constexpr float kCameraHeight = 2.6f;
    static constexpr float kCameraPitch = 38.f;

    // The walls in front of the castle go at the castle sequence.
    static void DestroyWalls();

    // HUD.
    static void ProgressBarWin();
    static void ProgressBarHide();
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
