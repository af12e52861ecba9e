#include "units/hats_reference.hpp"

namespace mf {

void HatsReference::Awake() {
    instance = this;
    BuildReferences();
}

void HatsReference::BuildReferences() {
    if (_isBuild) return;
    _isBuild = true;
    for (const HatReference& ref : hatsReference)
        hatsRefDict.emplace(ref.key, ref.hat);
}

}  // namespace mf
