/*
 * Answers visibility for both renderers through one shared test, and gives the camera its matrices
 * and its conversions between pixels and world points. ScreenPointToRay and WorldToScreenPoint do
 * not use the matrices: they work from the pose, field of view and aspect, so their formulas must
 * change together with each other and with ProjectionMatrix.
 */
#include "platform/render.hpp"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.hpp"
#include "platform/visibility.hpp"

namespace mf {

bool MeshRenderer::isVisible() const {
    return IsVisibleToAnyCamera(*this);
}

bool SpriteRenderer::isVisible() const {
    return IsVisibleToAnyCamera(*this);
}

glm::mat4 Camera::ViewMatrix() const {
    // The world is left-handed (z forward); OpenGL's view looks down −z. Flip z after the inverse pose.
    const glm::mat4 world =
        glm::translate(glm::mat4(1.f), transform().position()) * glm::mat4_cast(transform().rotation());
    const glm::mat4 flip = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f));
    return flip * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const glm::ivec2 screen = engine().screenSize();
    const float aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Camera::Ray Camera::ScreenPointToRay(glm::vec2 px) const {
    const glm::ivec2 screen = engine().screenSize();
    const float aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec2 ndc = px / glm::vec2(screen) * 2.f - 1.f;
    // The point at depth 1, left unnormalised so that scaling it by nearClip lands on the near
    // plane. At 90 degrees and aspect 2, ndc (1, 0) gives (2, 0, 1).
    const glm::vec3 local(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.f);
    const glm::quat rot = transform().rotation();
    const glm::vec3 dir = glm::normalize(rot * local);
    // The ray starts on the near plane.
    const glm::vec3 origin = transform().position() + rot * (local * nearClip);
    return {origin, dir};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const glm::ivec2 screen = engine().screenSize();
    const float aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Guards the divisions below: a point in the camera's own plane has no projection. Points
    // behind the camera still get pixels, mirrored, and only their negative z tells them apart.
    if (std::fabs(local.z) < 1e-9f) return {0.f, 0.f, 0.f};
    const glm::vec2 ndc(local.x / (local.z * tanHalf * aspect), local.y / (local.z * tanHalf));
    const glm::vec2 px = (ndc + 1.f) * 0.5f * glm::vec2(screen);
    return {px.x, px.y, local.z};
}

}  // namespace mf
