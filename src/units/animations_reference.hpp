/*
 * Holds the pairs as a list and as a map built from it once.
 */
#pragma once
// Table of the animation overrides by class.

#include <map>
#include <memory>
#include <vector>

#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/instance.hpp"
#include "units/war_class_enum.hpp"

namespace mf {

struct AnimationReference {
    WarClassEnum key;
    std::shared_ptr<AnimatorController> animation;
};

class AnimationsReference : public Behaviour {
public:
    static inline Instance<AnimationsReference> instance;
    std::vector<AnimationReference> animationsReference;
    // Entity::SetClass copies the controller found here, so each soldier gets its own; at() throws
    // for a class with no entry.
    std::map<WarClassEnum, std::shared_ptr<AnimatorController>> animationsRefDict;

    void Awake() override;
    void BuildReferences();

private:
    bool _isBuild = false;
};

}  // namespace mf
