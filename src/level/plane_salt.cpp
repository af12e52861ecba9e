#include "level/plane_salt.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/render.hpp"
#include "state/common.hpp"

namespace mf {

namespace {
// A cell size this small on a landscape would build millions of cells; it is a template fault.
constexpr double kMaxCells = 1e6;
}  // namespace

void PlaneSalt::RunSalt(float paddingZ, float oldZOffset) {
    _oldZOffset = oldZOffset - 0.5f;
    engine().renderSettings().fogColor = _fogColor;
    // The plane's meshes may sit on children that scale them to the plane's size; they share its material.
    for (MeshRenderer* renderer : gameObject().GetComponentsInChildren<MeshRenderer>(true))
        renderer->color = _planeColor;

    const glm::vec3 scale = transform().localScale();
    const float step = _verticalNumber;
    const float half = step * 0.5f;
    const float minX = -5.f * scale.x, maxX = 5.f * scale.x;
    const float minZ = -5.f * scale.z, maxZ = 5.f * scale.z;
    // A step of zero or less would never leave the loop.
    if (!(step > 0.f) || !std::isfinite(step))
        throw std::invalid_argument("PlaneSalt: decor cell size must be a positive number, got " +
                                    std::to_string(step));
    const double cells = std::ceil(double(maxX - minX) / step) * std::ceil(double(maxZ - minZ) / step);
    if (cells > kMaxCells)
        throw std::invalid_argument("PlaneSalt: decor cell size " + std::to_string(step) +
                                    " is too small for the plane");

    Transform* parent = transform().parent();
    Random& random = engine().random();
    // A simulation places no decor: it has no collider, and its grow-in is a look. The game's
    // numbers are drawn all the same, in the same order.
    const bool looks = !engine().simulating();
    for (float z = minZ; z < maxZ; z += step) {
        for (float x = minX; x < maxX; x += step) {
            if (!(random.Value() < _spawnProb)) continue;
            const float px = random.Range(x - half, x + half);
            const float pz = random.Range(z - half, z + half) + paddingZ;
            if (CantPlace(px, pz)) continue;
            const TemplatePtr& kind = Common::RandomChoice(_saltList);
            if (!looks) {
                random.Range(0.f, 360.f);  // the turn
                continue;
            }
            GameObject& salt = engine().Instantiate(kind, parent);
            salt.transform().SetLocalPosition({px, 0.f, pz});
            salt.transform().SetLocalRotation(AngleAxis(random.Range(0.f, 360.f), {0.f, 1.f, 0.f}));
        }
    }
}

bool PlaneSalt::CantPlace(float x, float z) const {
    if (z < _oldZOffset) return -_protectionX < x && x < _protectionX;
    if (z < _oldZOffset + 3.f) return -_protectionCastleX < x && x < _protectionCastleX;
    return false;
}

}  // namespace mf
