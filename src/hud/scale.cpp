#include "hud/scale.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/math.hpp"

namespace mf {
namespace {

bool Alike(glm::vec3 v) {
    uint32_t b[3];
    std::memcpy(b, &v, sizeof b);
    return b[0] == b[1] && b[0] == b[2];
}

// SmoothDamp of a vector whose three axes hold the same bits, worked out on one of them: each axis
// takes the same steps, and a dot product of such vectors has the sign of one axis' product (no speed
// limit is given, so the length is never clamped).
float SmoothDampAlike(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float originalTo = target;
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    if ((originalTo - current) * (output - originalTo) > 0.f) {
        output = originalTo;
        velocity = deltaTime > 0.f ? (output - originalTo) / deltaTime : 0.f;
    }
    return output;
}

// The last alike step worked out on this thread and what it was worked out from. The decor of a level
// is placed at once and grows in lockstep, so hundreds of grow-ins ask for the same step in a row.
struct AlikeStep {
    uint32_t current = 0, target = 0, velocity = 0, deltaTime = 0;
    float output = 0.f, velocityAfter = 0.f;
    bool known = false;
};

// The grow-in's own smoothing, always over Scale::kSmoothTime.
float SmoothDampAlikeKept(float current, float target, float& velocity, float deltaTime) {
    thread_local AlikeStep last;
    const AlikeStep asked{BitsOf(current), BitsOf(target), BitsOf(velocity), BitsOf(deltaTime)};
    if (!last.known || asked.current != last.current || asked.target != last.target ||
        asked.velocity != last.velocity || asked.deltaTime != last.deltaTime) {
        last = asked;
        last.output = SmoothDampAlike(current, target, velocity, Scale::kSmoothTime, deltaTime);
        last.velocityAfter = velocity;
        last.known = true;
        return last.output;
    }
    velocity = last.velocityAfter;
    return last.output;
}

// Approximately for two such vectors: the squared distance summed over the axes as the dot product does.
bool ApproximatelyAlike(float a, float b) {
    const float d = a - b;
    const float dd = d * d;
    return dd + dd + dd < 1e-10f;
}

}  // namespace

void Scale::Awake() {
    transform().SetLocalScale(glm::vec3(0.f));
}

void Scale::FixedUpdate() {
    const glm::vec3 scale = transform().localScale();
    // Decor grows to a uniform size from nothing: one axis stands for all three.
    const bool alike = Alike(scale) && Alike(_targetScale) && Alike(_scaler);
    if (alike ? ApproximatelyAlike(scale.x, _targetScale.x) : Approximately(scale, _targetScale)) {
        engine().Destroy(*this);
        return;
    }
    const float dt = engine().time().deltaTime();
    if (alike) {
        float velocity = _scaler.x;
        const float next = SmoothDampAlikeKept(scale.x, _targetScale.x, velocity, dt);
        _scaler = glm::vec3(velocity);
        transform().SetLocalScale(glm::vec3(next));
        return;
    }
    transform().SetLocalScale(SmoothDamp(scale, _targetScale, _scaler, kSmoothTime, dt));
}

}  // namespace mf
