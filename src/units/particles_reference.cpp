#include "units/particles_reference.hpp"

#include <stdexcept>
#include <string>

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
    // A key appears once: a repeated one is a set-up fault, reported like the template table's.
    for (const ParticleReference& ref : particlesReference)
        if (!particlesRefDict.emplace(ref.key, ref.particle).second)
            throw std::invalid_argument("ParticlesReference: duplicate key " +
                                        std::to_string(static_cast<int>(ref.key)));
}

}  // namespace mf
