#include "hud/scale.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/math.hpp"
#include "platform/physics.hpp"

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

thread_local AlikeStep t_lastAlike;

[[gnu::noinline]] float WorkOutAlikeStep(const AlikeStep& asked, float& velocity) {
    AlikeStep& last = t_lastAlike;
    last = asked;
    last.output = SmoothDampAlike(FloatOfBits(asked.current), FloatOfBits(asked.target), velocity,
                                  Scale::kSmoothTime, FloatOfBits(asked.deltaTime));
    last.velocityAfter = velocity;
    last.known = true;
    return last.output;
}

// The grow-in's own smoothing, always over Scale::kSmoothTime. Inline up to the test: it mostly finds
// the step kept.
inline float SmoothDampAlikeKept(float current, float target, float& velocity, float deltaTime) {
    const AlikeStep& last = t_lastAlike;
    const AlikeStep asked{BitsOf(current), BitsOf(target), BitsOf(velocity), BitsOf(deltaTime)};
    if (!last.known || asked.current != last.current || asked.target != last.target ||
        asked.velocity != last.velocity || asked.deltaTime != last.deltaTime)
        return WorkOutAlikeStep(asked, velocity);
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
    if (_holder == Holder::Unknown) ChooseHolder();
    if (_holder == Holder::KeptAlike) {
        // Every step keeps the three alike, so one axis is all there is to work out.
        const float scale = _kept.x;
        if (ApproximatelyAlike(scale, _targetScale.x)) {
            Leave(glm::vec3(scale));
            return;
        }
        float velocity = _scaler.x;
        _kept = glm::vec3(SmoothDampAlikeKept(scale, _targetScale.x, velocity, engine().time().deltaTime()));
        _scaler = glm::vec3(velocity);
        return;
    }
    const bool kept = _holder == Holder::Kept;
    glm::vec3 next;
    if (!Advance(kept ? _kept : transform().localScale(), next)) {
        if (kept)
            Leave(_kept);
        else
            engine().Destroy(*this);
    } else if (kept) {
        _kept = next;
    } else {
        transform().SetLocalScale(next);
    }
}

// A simulation's grow-in with no collider under it is a look: it works its steps out on a kept scale
// and hands the transform the last one as it leaves, on the step the full run leaves.
void Scale::ChooseHolder() {
    const bool look = engine().simulating() && !gameObject().GetComponentInChildren<Collider>(true);
    _kept = transform().localScale();
    const bool alike = Alike(_kept) && Alike(_targetScale) && Alike(_scaler);
    _holder = !look ? Holder::Transform : alike ? Holder::KeptAlike : Holder::Kept;
}

inline bool Scale::Advance(glm::vec3 scale, glm::vec3& next) {
    // Decor grows to a uniform size from nothing: one axis stands for all three.
    const bool alike = Alike(scale) && Alike(_targetScale) && Alike(_scaler);
    if (alike ? ApproximatelyAlike(scale.x, _targetScale.x) : Approximately(scale, _targetScale))
        return false;
    const float dt = engine().time().deltaTime();
    if (alike) {
        float velocity = _scaler.x;
        next = glm::vec3(SmoothDampAlikeKept(scale.x, _targetScale.x, velocity, dt));
        _scaler = glm::vec3(velocity);
    } else {
        next = SmoothDamp(scale, _targetScale, _scaler, kSmoothTime, dt);
    }
    return true;
}

void Scale::Leave(glm::vec3 scale) {
    transform().SetLocalScale(scale);
    engine().Destroy(*this);
}

}  // namespace mf
