#include "hud/wheel_controller.hpp"

namespace mf {

void WheelController::Update() {
    if (!isRotating) return;
    transform().Rotate(rotateDirection * rotateSpeed * engine().time().deltaTime(), Space::Self);
}

}  // namespace mf
