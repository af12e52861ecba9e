#pragma once
// Vector, rotation and colour maths with the conventions the game logic is written in: a left-handed
// world (x right, y up, z forward, away from the viewer), degrees for angles, Euler angles applied
// z, then x, then y, and the approximate equality used by every smoothing loop.

#include <cmath>
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mf {

using Color = glm::vec4;  // RGBA, channels 0..1

// Two vectors or colours are equal when the square of their difference is below 1e-10.
inline bool Approximately(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
inline bool Approximately(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
inline bool Approximately(glm::vec4 a, glm::vec4 b) {
    const glm::vec4 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
// Rotations are equal when their dot product is within the same tolerance of ±1.
bool Approximately(glm::quat a, glm::quat b);
// Equal to the bit (-0 is not 0): what is worked out from one is worked out from the other alike, so a
// value kept from it may stand.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
// A float's bits and back, for rules that read a sign or a zero exactly.
inline uint32_t BitsOf(float v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}
inline float FloatOfBits(uint32_t u) {
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

inline float Clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline glm::vec4 Lerp(glm::vec4 a, glm::vec4 b, float t) {
    return a + (b - a) * Clamp01(t);
}
// Normalised linear interpolation of rotations, t clamped to 0..1, taking the short way round.
glm::quat Lerp(glm::quat a, glm::quat b, float t);

float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistanceDelta);

// Critically damped smoothing towards `target`; `velocity` is the caller's state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
glm::vec2 SmoothDamp(glm::vec2 current, glm::vec2 target, glm::vec2& velocity, float smoothTime,
                     float deltaTime, float maxSpeed = 1e30f);
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed = 1e30f);

// SmoothDamp for a value that eases and then sits still for long stretches. It seldom lands on its target
// to the bit: it stops a step short, where one more call hands back the very value and speed it was
// given. The same call with the same arguments is then skipped, giving the same bits.
class SettlingDamp {
public:
    float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                     float maxSpeed = 1e30f) {
        const Args args{current, target, velocity, smoothTime, deltaTime, maxSpeed};
        if (_holds && SameBits(args, _settled)) return current;
        return Step(args, velocity);
    }
    // Whether SmoothDamp with these arguments is a skipped call: it would hand back `current` and
    // leave the speed alone. The caller may then leave out what it would have done with the value.
    bool Holds(float current, float target, float velocity, float smoothTime, float deltaTime,
               float maxSpeed = 1e30f) const {
        const Args args{current, target, velocity, smoothTime, deltaTime, maxSpeed};
        return _holds && SameBits(args, _settled);
    }

private:
    struct Args {
        float current, target, velocity, smoothTime, deltaTime, maxSpeed;
    };
    float Step(const Args& args, float& velocity);
    Args _settled{};
    bool _holds = false;  // `_settled` is a call that changed nothing
};

// Rotation from Euler angles in degrees: about z, then x, then y.
glm::quat Euler(glm::vec3 degrees);
inline glm::quat Euler(float x, float y, float z) {
    return Euler(glm::vec3(x, y, z));
}
// glm::scale(glm::translate(glm::mat4(1), t) * glm::mat4_cast(q), s) to the bit, signed zeros included,
// without that product's multiplications by 0 and 1. The values must be finite.
glm::mat4 TranslateRotateScale(glm::vec3 t, glm::quat q, glm::vec3 s);
// The x, y and z of TranslateRotateScale(t, q, s) * vec4(0, y, 0, 1) to the bit, from the one column
// that y scales: the other two only add zeros. Their elements must be finite, so q is a unit and |s.x|
// and |s.z| are below 1e38.
glm::vec3 TranslateRotateScaleAlongY(glm::vec3 t, glm::quat q, glm::vec3 s, float y);
// glm::vec3(m * glm::vec4(p, 1)) to the bit: the product's sums in its order, its w left out and the
// translation taken as the product by 1 leaves it. Inline: every move of a child asks it.
inline glm::vec3 TransformPointBy(const glm::mat4& m, glm::vec3 p) {
    return (glm::vec3(m[0]) * p.x + glm::vec3(m[1]) * p.y) + (glm::vec3(m[2]) * p.z + glm::vec3(m[3]));
}
// glm::mat4(1) * m to the bit, for a finite m.
glm::mat4 IdentityTimes(const glm::mat4& m);
// Euler angles in degrees, each in [0, 360), of the same convention.
glm::vec3 EulerAngles(glm::quat q);
// EulerAngles(q).y alone, bit for bit: a facing needs only its turn about y.
float EulerAngleY(glm::quat q);
// Rotation about `axis` by `degrees`.
glm::quat AngleAxis(float degrees, glm::vec3 axis);
// The rotation whose forward (+z) points along `forward` and whose up is as close to `up` as it can be.
// A zero `forward` gives the identity.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = glm::vec3(0, 1, 0));
// EulerAngleY(LookRotation(forward)), bit for bit, without the matrix entries the heading never reads.
float LookHeadingY(glm::vec3 forward);
// LookHeadingY(forward) from the unit vector LookRotation makes of it, forward / length(forward), for
// a forward of length 1e-12 or more.
float LookHeadingAlongY(glm::vec3 unitForward);
// Unsigned angle in degrees between two vectors; 0 when either is zero.
float Angle(glm::vec2 from, glm::vec2 to);
float Angle(glm::vec3 from, glm::vec3 to);

// Throws std::domain_error when a value is not finite: nothing may write NaN into a transform.
[[noreturn]] void ThrowNotFinite(const char* what);
// Inline: every transform write asks, thousands of times a frame.
inline void RequireFinite(glm::vec3 v, const char* what) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) ThrowNotFinite(what);
}
inline void RequireFinite(glm::quat q, const char* what) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        ThrowNotFinite(what);
}

}  // namespace mf
