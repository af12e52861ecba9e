#include "hud/wheel_controller.hpp"

namespace mf {

void WheelController::Update() {
    // A turning wheel is a look: a simulation leaves it as it stands, for good.
    if (engine().simulating()) {
        Behaviour::Update();
        return;
    }
    if (!isRotating) return;
    transform().Rotate(rotateDirection * rotateSpeed * engine().time().deltaTime(), Space::Self);
}

}  // namespace mf
