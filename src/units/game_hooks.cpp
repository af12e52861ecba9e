#include "units/game_hooks.hpp"

#include <nlohmann/json.hpp>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "state/game_static.hpp"
#include "state/time_manager.hpp"
#include "units/entity.hpp"

#include "level/map_loader.hpp"

namespace mf {

namespace {
// What the stand-in camera is held on once the level ends (a unit, then the castle).
struct HeldView {
    bool held = false;
    glm::vec3 position{0.f};
    glm::vec3 lookAt{0.f};
    float rotateSpeed = 5.f;
    Ref<Camera> camera;  // the camera it was set for: a new scene forgets it
};
HeldView g_view;

Camera* SceneCamera() {
    return Engine::HasCurrent() ? Engine::Current().mainCamera() : nullptr;
}
}  // namespace

void GameHooks::PlaySound(const std::string& pack, const std::string& name, glm::vec3 position) {
    if (GameStatic::instance && GameStatic::instance->mute) return;
    Engine::Current().audio().PlayOneShot(pack + "/" + name, position);
}

void GameHooks::PlayRandomSound(const std::string& pack, glm::vec3 position) {
    if (GameStatic::instance && GameStatic::instance->mute) return;
    Engine::Current().audio().PlayOneShot(pack, position);
}

void GameHooks::Vibrate(int milliseconds) {
    if (GameStatic::instance && !GameStatic::instance->vibrate) return;
    Engine::Current().haptics().Vibrate(milliseconds);
}

void GameHooks::CameraSeeBoss(Entity& unit) {
    const glm::vec3 p = unit.transform().position();
    g_view = {true, p + glm::vec3(0.f, 2.f, -3.f), p, 7.f, SceneCamera()};
}

void GameHooks::CameraSeeCastle() {
    const std::optional<glm::vec3> castle = CastlePosition();
    if (!castle) return;
    g_view = {true, glm::vec3(0.f, castle->y + 0.2f, castle->z - 5.f), *castle + glm::vec3(0.f, 0.8f, 0.f),
              5.f, SceneCamera()};
}

void GameHooks::CameraShake(float, float) {}

void GameHooks::CameraStandIn(glm::vec3 followPosition) {
    Camera* camera = SceneCamera();
    if (!camera) return;
    Transform& t = camera->transform();
    // Real time: the camera keeps its pace through the slow motion of a win.
    const float dt = TimeManager::UnscaledDeltaTime();
    if (g_view.held && g_view.camera == camera) {
        t.SetPosition(Lerp(t.position(), g_view.position, 5.f * dt));
        const glm::vec3 look = g_view.lookAt - t.position();
        if (glm::dot(look, look) > 1e-12f)
            t.SetRotation(Lerp(t.rotation(), LookRotation(look), g_view.rotateSpeed * dt));
        return;
    }
    const glm::vec3 target(0.f, kCameraHeight, followPosition.z);
    t.SetPosition(Lerp(t.position(), target, 5.f * dt));
    t.SetRotation(Lerp(t.rotation(), Euler(kCameraPitch, 0.f, 0.f), 5.f * dt));
}

void GameHooks::CastleCelebrate() {}

std::optional<glm::vec3> GameHooks::CastlePosition() {
    if (!Engine::HasCurrent()) return std::nullopt;
    if (GameObject* castle = Engine::Current().FindObject("Castle")) return castle->transform().position();
    return std::nullopt;
}

bool GameHooks::ChestExists() {
    return false;
}
void GameHooks::ShowChestBackdrop(float) {}

void GameHooks::CoinsSetTarget(int) {}
void GameHooks::CoinsCanvasToFront() {}

void GameHooks::TutoMoveCustomInit(float) {}

void GameHooks::DestroyWalls() {
    if (!MapLoader::instance) return;
    for (const Ref<GameObject>& wall : MapLoader::instance->wallList)
        if (wall) Engine::Current().Destroy(*wall);
}

void GameHooks::InitAnalytics(Engine& engine, std::function<void()> onReady) {
    engine.analytics().Initialize(std::move(onReady));
}

void GameHooks::GameLaunched() {}

void GameHooks::LevelStart(int level) {
    Engine::Current().analytics().Report("level_start", {{"level", std::to_string(level)}});
}

void GameHooks::LevelComplete(int level) {
    Engine::Current().analytics().Report(
        "level_finish", {{"level", std::to_string(level)}, {"completed", true}, {"score", 0}});
}

void GameHooks::LevelFail(int level) {
    Engine::Current().analytics().Report(
        "level_finish", {{"level", std::to_string(level)}, {"completed", false}, {"score", 0}});
}

}  // namespace mf
