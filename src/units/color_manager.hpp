#pragma once
// Tints every particle effect of a composite effect in one colour.

#include <vector>

#include "platform/engine.hpp"
#include "platform/math.hpp"

namespace mf {

class ColorWorker;

class ColorManager : public Behaviour {
public:
    std::vector<Ref<ColorWorker>> colorWorkers;
    void ApplyColor(Color color);
};

}  // namespace mf
