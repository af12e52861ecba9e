#include "units/weapons_reference.hpp"

namespace mf {

void WeaponsReference::Awake() {
    instance = this;
    BuildReferences();
}

void WeaponsReference::BuildReferences() {
    if (_isBuild) return;
    _isBuild = true;
    for (const WeaponReference& ref : weaponsReference)
        weaponsRefDict.emplace(ref.key, ref.weapon);
}

}  // namespace mf
