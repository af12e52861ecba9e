#pragma once
// Whether something can be seen: a bounding sphere against the view volume of a camera (its frustum
// between the near and far planes). The same test runs headless, so behaviours that act on what the
// player sees behave alike with and without a window.

#include <glm/glm.hpp>

namespace mf {

class Camera;
class Engine;

bool InViewVolume(const Camera& camera, glm::vec3 center, float radius);
// Against every enabled camera on an active object.
bool VisibleToAnyCamera(const Engine& engine, glm::vec3 center, float radius);

}  // namespace mf
