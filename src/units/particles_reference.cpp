#include "units/particles_reference.hpp"

#include "units/reference_table.hpp"

namespace mf {

void ParticlesReference::Awake() {
    instance = this;
}

// Filled here rather than on creation, so nothing fires particles while the scene is being built.
void ParticlesReference::Start() {
    BuildReferences();
}

void ParticlesReference::BuildReferences() {
    if (_isBuild) return;
    _isBuild = true;
    FillReferenceTable(particlesReference, &ParticleReference::particle, particlesRefDict,
                       "ParticlesReference");
}

}  // namespace mf
