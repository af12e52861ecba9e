#pragma once
// A soldier's badge of rank: its merge level, which recomputes the class numbers and sets its size.

#include <glm/glm.hpp>

#include "platform/engine.hpp"

namespace mf {

class WarClass;

class Stats : public Behaviour {
public:
    // The template's start value; it must differ from the first level asked for (see SetMergeLevel).
    int mergeLevel = 1;
    int upgradeLevel = 1;

    void SetMergeLevel(int newMergeLevel);
    void Bounce();
    Sequence BounceCoroutine();

    static constexpr float _baseScale = 0.075f;
    static constexpr float _scaleEvolutionRatio = 0.3f;

private:
    void CustomInit();
    void InitBounceTween();
    bool _inited = false;
    Ref<WarClass> _warClass;
    struct BounceArgs {
        glm::vec3 amount{0.f};
        float time = 0.f;
    } _hashBounce;
};

}  // namespace mf
