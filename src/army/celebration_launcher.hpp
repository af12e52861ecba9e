#pragma once
// The castle's fireworks and its paint burst, placed at the castle by the designer.

#include <vector>

#include "platform/engine.hpp"
#include "platform/particles.hpp"

namespace mf {

class CelebrationLauncher : public Behaviour {
public:
    std::vector<Ref<ParticleSystem>> _particles;
    Ref<ParticleSystem> _paintParticle;

    void Celebrate();
    void Paint();
};

// Plays the effect and every effect below it.
void PlayWithChildren(ParticleSystem& particles);

}  // namespace mf
