#pragma once
// Swaps the clip set of the animator on its object (one override per class).

#include <memory>

#include "platform/animator.hpp"
#include "platform/engine.hpp"

namespace mf {

class AnimatorOverrider : public Behaviour {
public:
    void SetAnimationController(std::shared_ptr<AnimatorController> overrider);
};

}  // namespace mf
