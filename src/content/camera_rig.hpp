#pragma once

namespace mf {

class Engine;

// The GamePlay scene's cameras: "CameraRig" carries the shake; under it "Main Camera" with its views,
// whose first child "ChestCamera" (off until the chest is launched) sees the chest from the same eye;
// and "CameraAnchor", where the follow view stands before the first touch.
void BuildCameraRig(Engine& engine);

}  // namespace mf
