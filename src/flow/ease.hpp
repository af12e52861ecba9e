#pragma once
// What the splash and end-screen images share: their easing and their sizing.

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/ui.hpp"

namespace mf {

// A step of linear interpolation towards 1 with a clamped factor, snapped to 1 once it is close, so the
// image comes to rest exactly.

inline float EaseTowardsOne(float f, float dt, float speed) {
    f = f + (1.f - f) * std::min(1.f, dt * speed);
    return f >= 0.99f ? 1.f : f;
}

// `width` wide, as high as the element's own aspect ratio asks, both whole pixels.
inline glm::vec2 SizeKeepingAspect(const UIElement& rt, int width) {
    const glm::vec2 size = rt.size();
    const float w = static_cast<float>(width);
    return {w, size.x > 0.f ? std::trunc(size.y * w / size.x) : 0.f};
}

}  // namespace mf
