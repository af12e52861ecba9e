#pragma once
// Table of the particle-effect templates; filled before the first update, so nothing fires particles
// while the scene is being built.

#include <map>
#include <vector>

#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "units/presentation_enums.hpp"

namespace mf {

struct ParticleReference {
    ParticlesEnum key;
    TemplatePtr particle;
};

class ParticlesReference : public Behaviour {
public:
    static inline Instance<ParticlesReference> instance;
    std::vector<ParticleReference> particlesReference;
    std::map<ParticlesEnum, TemplatePtr> particlesRefDict;

    void Awake() override;
    void Start() override;
    void BuildReferences();

private:
    bool _isBuild = false;
};

}  // namespace mf
