/*
 * Publishes itself as the shared instance on waking, then indexes its list by class.
 */
#include "units/animations_reference.hpp"

#include "units/reference_table.hpp"

namespace mf {

void AnimationsReference::Awake() {
    instance = this;
    BuildReferences();
}

void AnimationsReference::BuildReferences() {
    if (_isBuild) return;
    // Later calls return at once, keeping the first table.
    _isBuild = true;
    FillReferenceTable(animationsReference, &AnimationReference::animation, animationsRefDict,
                       "AnimationsReference");
}

}  // namespace mf
