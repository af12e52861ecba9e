#pragma once
// Keeps its scene object, with whatever behaviours it carries, alive across scene loads. One instance:
// the copy that comes with a reloaded scene removes itself before its other behaviours wake.

#include "platform/engine.hpp"

namespace mf {

class AntiKill : public Behaviour {
public:
    static inline Ref<AntiKill> _instance;
    void Awake() override;
};

}  // namespace mf
