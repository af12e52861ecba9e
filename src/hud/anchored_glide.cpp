/*
 * Moves a UI element a share of the way to its target, and returns early when the inputs match,
 * byte for byte, those of a step that moved nothing.
 */
#include "hud/anchored_glide.hpp"

#include <cstring>

#include "platform/math.hpp"
#include "platform/ui.hpp"

namespace mf {

void AnchoredGlide::Step(UIElement& rt, glm::vec2 target, float share) {
    const UIElement* parent = rt.parentElement();
    Reads reads{parent,
                rt.transform().localPosition(),
                rt.anchor,
                parent ? parent->pivot : glm::vec2(0.f),
                parent ? parent->size() : glm::vec2(0.f),
                target,
                share};
    static_assert(sizeof(Reads) == sizeof(void*) + 12 * sizeof(float), "compared byte by byte: no padding");
    if (_stillKnown && std::memcmp(&reads, &_still, sizeof reads) == 0) return;
    const glm::vec2 at = rt.AnchoredPositionIn(parent);
    if (!Approximately(at, target)) rt.SetAnchoredPosition(Lerp(at, target, share));
    // Judged by the resulting position, because rounding can leave it unchanged even after a
    // write.
    _stillKnown = SameBits(rt.transform().localPosition(), reads.local);
    if (_stillKnown) _still = reads;
}

}  // namespace mf
