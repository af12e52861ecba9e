#pragma once
// A soldier that stands and strikes is given the same facing every step, a camera that has come
// round the same turn, a boss's bar the camera's. Writing it again works the local rotation out anew
// (the parent's inverse turn, a product, a normalisation) only to find what is there. The write is
// skipped when it is bound to find it: the same rotation asked, under the same parent turned the same
// way, onto the local rotation that the last write left.

#include <glm/gtc/quaternion.hpp>

#include "platform/math.hpp"
#include "platform/object.hpp"

namespace mf {

class RotationWriter {
public:
    void Set(Transform& tr, glm::quat rotation) {
        const Transform* parent = tr.parent();
        const glm::quat parentRotation = parent ? parent->rotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
        if (_known && parent == _parent && SameBits(rotation, _asked) &&
            SameBits(parentRotation, _parentRotation) && SameBits(tr.localRotation(), _left))
            return;
        tr.SetRotation(rotation);
        _parent = parent;
        _asked = rotation;
        _parentRotation = parentRotation;
        _left = tr.localRotation();
        _known = true;
    }

private:
    const Transform* _parent = nullptr;
    glm::quat _asked{1.f, 0.f, 0.f, 0.f}, _parentRotation{1.f, 0.f, 0.f, 0.f}, _left{1.f, 0.f, 0.f, 0.f};
    bool _known = false;
};

}  // namespace mf
