#include "units/particles_reference.hpp"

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
    for (const ParticleReference& ref : particlesReference)
        particlesRefDict.emplace(ref.key, ref.particle);
}

}  // namespace mf
