#pragma once
// The easing the splash and end-screen images share: a step of linear interpolation towards 1 with a
// clamped factor, snapped to 1 once it is close, so the image comes to rest exactly.

#include <algorithm>

namespace mf {

inline float EaseTowardsOne(float f, float dt, float speed) {
    f = f + (1.f - f) * std::min(1.f, dt * speed);
    return f >= 0.99f ? 1.f : f;
}

}  // namespace mf
