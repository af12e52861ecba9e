#include "platform/visibility.hpp"

#include <cmath>

#include "platform/engine.hpp"
#include "platform/render.hpp"

namespace mf {

bool InViewVolume(const Camera& camera, glm::vec3 center, float radius) {
    const Transform& t = camera.transform();
    // Camera space: z along the view direction, y up, x right.
    const glm::vec3 p = glm::inverse(t.rotation()) * (center - t.position());
    if (p.z + radius < camera.nearClip || p.z - radius > camera.farClip) return false;
    const glm::ivec2 screen = camera.engine().screenSize();
    const float aspect = screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 1.f;
    const float tanV = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float tanH = tanV * aspect;
    // Signed distance outside each side plane through the eye (a plane x = z tan, and so on).
    auto outside = [&](float offAxis, float tangent) {
        return (std::fabs(offAxis) - p.z * tangent) / std::sqrt(1.f + tangent * tangent);
    };
    return outside(p.x, tanH) <= radius && outside(p.y, tanV) <= radius;
}

bool VisibleToAnyCamera(const Engine& engine, glm::vec3 center, float radius) {
    bool seen = false;
    engine.ForEachActive<Camera>([&](Camera& camera) {
        if (!seen && InViewVolume(camera, center, radius)) seen = true;
    });
    return seen;
}

}  // namespace mf
