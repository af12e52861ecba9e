/*
 * Works out a vertical field of view from the screen's aspect and writes it each frame to the
 * camera on this object and to its followers. The trigonometry is cached, but the writes are not,
 * so a value set elsewhere on these cameras is overwritten.
 */
#include "content/camera_lens.hpp"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/math.hpp"

namespace mf {

namespace {
float HalfTan(float degrees) {
    return std::tan(glm::radians(degrees) * 0.5f);
}
float FromHalfTan(float t) {
    return glm::degrees(2.f * std::atan(t));
}
}  // namespace

// With the defaults, an aspect of 0.45 gives about 60.5 degrees and 16:9 gives about 38.7; from
// 9:16 up to roughly 1.34 the view stays at 50.
float CameraLens::FieldOfViewFor(float aspect) const {
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(aspect > 0.f) || !std::isfinite(aspect)) return fieldOfView;
    // Taller than the reference: keep the reference's horizontal view.
    if (aspect < referenceAspect) return FromHalfTan(HalfTan(fieldOfView) * referenceAspect / aspect);
    return std::min(fieldOfView, FromHalfTan(HalfTan(maxHorizontalFieldOfView) / aspect));
}

void CameraLens::Update() {
    const glm::vec2 screen(engine().screenSize());
    const float aspect = screen.y > 0.f ? screen.x / screen.y : 0.f;
    if (const Shape shape{aspect, fieldOfView, referenceAspect, maxHorizontalFieldOfView};
        !_fovKnown || !SameBits(shape, _shape)) {
        _fov = FieldOfViewFor(aspect);
        _shape = shape;
        _fovKnown = true;
    }
    const float fov = _fov;
    if (Camera* own = gameObject().GetComponentKept(_own)) own->fieldOfView = fov;
    for (const Ref<Camera>& camera : followers)
        if (camera) camera->fieldOfView = fov;
}

}  // namespace mf
