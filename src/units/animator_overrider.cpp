/*
 * Hands the given controller to the object's Animator, or does nothing without one.
 */
#include "units/animator_overrider.hpp"

namespace mf {

void AnimatorOverrider::SetAnimationController(std::shared_ptr<AnimatorController> overrider) {
    if (auto* animator = gameObject().GetComponent<Animator>()) animator->controller = std::move(overrider);
}

}  // namespace mf
