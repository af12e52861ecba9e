/*
 * Publishes the table as the shared instance on Awake and builds its lookup map at most once per
 * object.
 */
#include "units/weapons_reference.hpp"

#include "units/reference_table.hpp"

namespace mf {

void WeaponsReference::Awake() {
    instance = this;
    BuildReferences();
}

void WeaponsReference::BuildReferences() {
    if (_isBuild) return;
    _isBuild = true;
    FillReferenceTable(weaponsReference, &WeaponReference::weapon, weaponsRefDict, "WeaponsReference");
}

}  // namespace mf
