#include "units/animations_reference.hpp"

#include <stdexcept>
#include <string>

namespace mf {

void AnimationsReference::Awake() {
    instance = this;
    BuildReferences();
}

void AnimationsReference::BuildReferences() {
    if (_isBuild) return;
    _isBuild = true;
    // A key appears once: a repeated one is a set-up fault, reported like the template table's.
    for (const AnimationReference& ref : animationsReference)
        if (!animationsRefDict.emplace(ref.key, ref.animation).second)
            throw std::invalid_argument("AnimationsReference: duplicate key " +
                                        std::to_string(static_cast<int>(ref.key)));
}

}  // namespace mf
