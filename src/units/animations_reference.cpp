#include "units/animations_reference.hpp"

namespace mf {

void AnimationsReference::Awake() {
    instance = this;
    BuildReferences();
}

void AnimationsReference::BuildReferences() {
    if (_isBuild) return;
    _isBuild = true;
    // emplace keeps the first of a repeated key, so the designer's array order decides.
    for (const AnimationReference& ref : animationsReference)
        animationsRefDict.emplace(ref.key, ref.animation);
}

}  // namespace mf
