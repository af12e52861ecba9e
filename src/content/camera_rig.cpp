#include "content/camera_rig.hpp"

#include "army/camera_handler.hpp"
#include "army/camera_shake.hpp"
#include "content/battle_scene.hpp"
#include "content/camera_lens.hpp"
#include "content/reward_templates.hpp"
#include "platform/engine.hpp"
#include "platform/render.hpp"

namespace mf {

void BuildCameraRig(Engine& engine) {
    // High behind the army and looking down on it, so the formation and the track ahead both show.
    const glm::vec3 anchorPosition(0.f, 2.6f, kArmyStartZ - CameraHandler::kFollowDistance);
    const glm::quat pitch = Euler(38.f, 0.f, 0.f);
    constexpr float kFieldOfView = 50.f;

    GameObject& anchor = engine.CreateObject("CameraAnchor");
    anchor.transform().SetPosition(anchorPosition);

    // The shake moves the rig, not the camera: the camera's own moves are aimed in world space and would
    // fight a jitter written on the same transform.
    GameObject& rig = engine.CreateObject("CameraRig");
    rig.AddComponent<CameraShake>();

    GameObject& camera = engine.CreateObject("Main Camera", &rig.transform());
    camera.AddComponent<Camera>().fieldOfView = kFieldOfView;
    // A little behind the anchor: the first frames glide up to it as the level opens.
    camera.transform().SetLocalPosition(anchorPosition - glm::vec3(0.f, 0.f, 2.2f));
    camera.transform().SetLocalRotation(pitch);
    camera.AddComponent<CameraHandler>()._cameraAnchor = &anchor.transform();

    GameObject& chestCamera = engine.CreateObject("ChestCamera", &camera.transform());
    Camera& chestView = chestCamera.AddComponent<Camera>();
    chestView.fieldOfView = kFieldOfView;
    chestView.depth = -1;  // never takes the main camera's place
    chestView.overlayLayer = kChestLayer;
    chestCamera.SetActive(false);

    CameraLens& lens = camera.AddComponent<CameraLens>();
    lens.fieldOfView = kFieldOfView;
    lens.followers.push_back(&chestView);
}

}  // namespace mf
