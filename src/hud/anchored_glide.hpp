#pragma once
// A UI element eased towards a place by a share of the gap each step. Far from the origin the share of
// the last tiny gap rounds to nothing, so such a glide can stop short of its place for good and work out
// the same standstill every step: the glide keeps what such a step read and passes over a step that
// reads the same.

#include <glm/glm.hpp>

namespace mf {

class UIElement;

class AnchoredGlide {
public:
    // As `if (!Approximately(at, target)) rt.SetAnchoredPosition(Lerp(at, target, share))` with `at` the
    // element's anchored position.
    void Step(UIElement& rt, glm::vec2 target, float share);

private:
    // What a step reads: the element's local place, the element it is anchored in and that one's
    // rectangle, its own anchor, the place and the share.
    struct Reads {
        const UIElement* parent;
        glm::vec3 local;
        glm::vec2 anchor, parentPivot, parentSize, target;
        float share;
    };
    Reads _still{};
    bool _stillKnown = false;  // `_still` is a step that left the element where it was
};

}  // namespace mf
