#include "army/camera_shake.hpp"

namespace mf {

namespace {
glm::vec3 InsideUnitSphere(Random& random) {
    for (;;) {
        const glm::vec3 p(random.Range(-1.f, 1.f), random.Range(-1.f, 1.f), random.Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}
}  // namespace

void CameraShake::Awake() {
    instance = this;
}

void CameraShake::Update() {
    if (shakeDuration <= 0.f) return;
    // The jitter is a look, not a rule of the game: it draws from the presentation's random numbers.
    transform().SetLocalPosition(initialPosition +
                                 InsideUnitSphere(engine().presentationRandom()) * shakeMagnitude);
    // Not put back at the centre when it ends: the camera under the rig aims in world space and takes up
    // what is left.
    shakeDuration -= engine().time().deltaTime() * dampingSpeed;
}

void CameraShake::TriggerShake(float duration, float magnitude) {
    initialPosition = transform().localPosition();
    shakeDuration = duration;
    shakeMagnitude = magnitude;
}

}  // namespace mf
