/*
 * Copies the fog colour once, in Awake, so later fog changes don't reach the meshes; their alpha
 * stays.
 */
#include "level/fog_tint.hpp"

#include "platform/render.hpp"

namespace mf {

void FogTint::Awake() {
    const Color fog = engine().renderSettings().fogColor;
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
        r->color = Color(glm::vec3(fog), r->color.a);
        r->emissive = true;
    }
}

}  // namespace mf
