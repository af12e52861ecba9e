#include "units/weapons_reference.hpp"

#include <stdexcept>
#include <string>

namespace mf {

void WeaponsReference::Awake() {
    instance = this;
    BuildReferences();
}

void WeaponsReference::BuildReferences() {
    if (_isBuild) return;
    _isBuild = true;
    // A key appears once: a repeated one is a set-up fault, reported like the template table's.
    for (const WeaponReference& ref : weaponsReference)
        if (!weaponsRefDict.emplace(ref.key, ref.weapon).second)
            throw std::invalid_argument("WeaponsReference: duplicate key " +
                                        std::to_string(static_cast<int>(ref.key)));
}

}  // namespace mf
