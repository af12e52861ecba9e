#pragma once
// Keeps its scene object, with whatever behaviours it carries, alive across scene loads. One instance:
// the copy that comes with a reloaded scene removes itself before its other behaviours wake.

#include "platform/engine.hpp"
#include "platform/instance.hpp"

namespace mf {

class AntiKill : public Behaviour {
public:
    static inline Instance<AntiKill> _instance;
    void Awake() override;
};

}  // namespace mf
