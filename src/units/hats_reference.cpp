/*
 * Publishes the hat table on waking and indexes its records by key.
 */
#include "units/hats_reference.hpp"

#include "units/reference_table.hpp"

namespace mf {

void HatsReference::Awake() {
    instance = this;
    BuildReferences();
}

void HatsReference::BuildReferences() {
    if (_isBuild) return;
    // Set before the fill, so a throw on a duplicate key is not retried.
    _isBuild = true;
    FillReferenceTable(hatsReference, &HatReference::hat, hatsRefDict, "HatsReference");
}

}  // namespace mf
