#pragma once
// Tints the particle effect on its object: start colour and a pale-blue-to-colour gradient.

#include "platform/engine.hpp"
#include "platform/math.hpp"

namespace mf {

class ColorWorker : public Behaviour {
public:
    void ApplyColor(Color color);
};

}  // namespace mf
