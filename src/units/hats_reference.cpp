#include "units/hats_reference.hpp"

#include <stdexcept>
#include <string>

namespace mf {

void HatsReference::Awake() {
    instance = this;
    BuildReferences();
}

void HatsReference::BuildReferences() {
    if (_isBuild) return;
    _isBuild = true;
    // A key appears once: a repeated one is a set-up fault, reported like the template table's.
    for (const HatReference& ref : hatsReference)
        if (!hatsRefDict.emplace(ref.key, ref.hat).second)
            throw std::invalid_argument("HatsReference: duplicate key " +
                                        std::to_string(static_cast<int>(ref.key)));
}

}  // namespace mf
