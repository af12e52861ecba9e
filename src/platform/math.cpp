#include "platform/math.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace mf {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
constexpr float kRadToDeg = 180.f / 3.14159265358979323846f;

float WrapDegrees(float d) {
    // fmod gives back any value under a turn as it is, and the angles of a rotation all are.
    if (!(std::fabs(d) < 360.f)) d = std::fmod(d, 360.f);
    if (d < 0.f) d += 360.f;
    if (d >= 360.f) d -= 360.f;
    return d;
}
}  // namespace

bool Approximately(glm::quat a, glm::quat b) {
    return std::fabs(glm::dot(a, b)) > 1.f - 1e-6f;
}

glm::quat Lerp(glm::quat a, glm::quat b, float t) {
    t = Clamp01(t);
    if (glm::dot(a, b) < 0.f) b = -b;
    glm::quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    const float len = std::sqrt(glm::dot(r, r));
    if (len < 1e-12f) return glm::quat(1, 0, 0, 0);
    return r / len;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistanceDelta) {
    const glm::vec3 d = target - current;
    const float sq = glm::dot(d, d);
    if (sq == 0.f || (maxDistanceDelta >= 0.f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    const float dist = std::sqrt(sq);
    return current + d / dist * maxDistanceDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot: land on the target and stop.
    if ((originalTo - current > 0.f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0.f ? (output - originalTo) / deltaTime : 0.f;
    }
    return output;
}

namespace {
template <typename V>
V SmoothDampVec(V current, V target, V& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    V change = current - target;
    const V originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float sq = glm::dot(change, change);
    if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
    target = current - change;
    const V temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    V output = target + (change + temp) * exp;
    if (glm::dot(originalTo - current, output - originalTo) > 0.f) {
        output = originalTo;
        velocity = deltaTime > 0.f ? (output - originalTo) / deltaTime : V(0.f);
    }
    return output;
}
}  // namespace

glm::vec2 SmoothDamp(glm::vec2 current, glm::vec2 target, glm::vec2& velocity, float smoothTime,
                     float deltaTime, float maxSpeed) {
    return SmoothDampVec(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed) {
    return SmoothDampVec(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

float SettlingDamp::Step(const Args& args, float& velocity) {
    const float next =
        mf::SmoothDamp(args.current, args.target, velocity, args.smoothTime, args.deltaTime, args.maxSpeed);
    _holds = SameBits(next, args.current) && SameBits(velocity, args.velocity);
    if (_holds) _settled = args;
    return next;
}

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
    const float len = glm::length(axis);
    if (len < 1e-12f) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDegToRad, axis / len);
}

namespace {
// An element of a rotation column as the full translate-rotate-scale product leaves it. The product adds
// to it 0 times the column's two other elements and 0 times the translation's, which decide the sign of
// a zero only: -0 when every term is.
[[gnu::always_inline]] inline float ProductElement(float e, float other1, float other2, uint32_t moved) {
    const uint32_t u = BitsOf(e);
    const uint32_t kept = (u & 0x7fffffffu) == 0 ? BitsOf(other1) & BitsOf(other2) & moved : 0xffffffffu;
    return FloatOfBits(u & kept);
}
[[gnu::always_inline]] inline glm::vec4 ProductColumn(const glm::vec3& c, float scale, glm::vec3 move) {
    return glm::vec4(ProductElement(c.x, c.y, c.z, BitsOf(move.x)) * scale,
                     ProductElement(c.y, c.z, c.x, BitsOf(move.y)) * scale,
                     ProductElement(c.z, c.x, c.y, BitsOf(move.z)) * scale, 0.f * scale);
}
}  // namespace

glm::quat Euler(glm::vec3 d) {
    // A turn of a zero about a unit axis needs no sine or cosine: the cosine of either zero is 1 and the
    // sine is that zero, so +0 gives the identity and -0 (the tilt an upright turn reads back) the axis
    // times -0. Most Euler angles have a zero or two. The axes are unit already, so AngleAxis's division
    // is spared too.
    const auto about = [](float degrees, glm::vec3 axis) {
        return degrees == 0.f ? glm::quat(1.f, axis * (std::signbit(degrees) ? -0.f : 0.f))
                              : glm::angleAxis(degrees * kDegToRad, axis);
    };
    const glm::quat turn = about(d.y, {0, 1, 0});
    // A turn about y alone between zero tilts, as a facing is: the products by the two zero turns give
    // back its cosine and sine, to which they add only zeros, and their x and z are sums of zeros, worked
    // out by the very operations of those two lanes of the products.
    if ((BitsOf(d.x) & 0x7fffffffu) == 0 && (BitsOf(d.z) & 0x7fffffffu) == 0 && std::isfinite(d.y) &&
        turn.w != 0.f && turn.y != 0.f) {
        const float c = turn.w, s = turn.y, a = turn.x, b = turn.z;
        const float nx = std::signbit(d.x) ? -0.f : 0.f, nz = std::signbit(d.z) ? -0.f : 0.f;
        const float px = ((c * nx + a) + s * nx) - b * nx, pz = ((c * nx + b) + a * nx) - s * nx;
        return glm::quat(c, ((c * nz + px) + s * nz) - pz * nz, s, ((c * nz + pz) + px * nz) - s * nz);
    }
    return turn * about(d.x, {1, 0, 0}) * about(d.z, {0, 0, 1});
}

glm::mat4 TranslateRotateScale(glm::vec3 t, glm::quat q, glm::vec3 s) {
    // The translation comes out of the full product with -0 made +0.
    const glm::vec3 move = t + 0.f;
    // Most transforms stand unturned. The identity's rotation matrix has +0 off its diagonal, which
    // every sign rule above keeps: each column is its scale on the diagonal and 0 times it elsewhere.
    if (BitsOf(q.w) == BitsOf(1.f) && (BitsOf(q.x) | BitsOf(q.y) | BitsOf(q.z)) == 0) {
        const auto axis = [](int i, float scale) {
            glm::vec4 c(0.f * scale);
            c[i] = scale;
            return c;
        };
        return glm::mat4(axis(0, s.x), axis(1, s.y), axis(2, s.z), glm::vec4(move, 1.f));
    }
    const glm::mat3 r = glm::mat3_cast(q);
    return glm::mat4(ProductColumn(r[0], s.x, move), ProductColumn(r[1], s.y, move),
                     ProductColumn(r[2], s.z, move), glm::vec4(move, 1.f));
}

glm::vec3 TranslateRotateScaleAlongY(glm::vec3 t, glm::quat q, glm::vec3 s, float y) {
    const glm::vec3 move = t + 0.f;
    // The y column of mat3_cast(q), the same operations; for the identity it is the unturned column.
    const float qxx = q.x * q.x, qzz = q.z * q.z, qxy = q.x * q.y, qyz = q.y * q.z, qwx = q.w * q.x,
                qwz = q.w * q.z;
    const glm::vec3 r(2.f * (qxy - qwz), 1.f - 2.f * (qxx + qzz), 2.f * (qyz + qwx));
    const glm::vec3 column(ProductElement(r.x, r.y, r.z, BitsOf(move.x)) * s.y,
                           ProductElement(r.y, r.z, r.x, BitsOf(move.y)) * s.y,
                           ProductElement(r.z, r.x, r.y, BitsOf(move.z)) * s.y);
    // The product's sums are (0 * x column + y column * y) + (0 * z column + move): a zero added to a
    // value leaves it, and move is never -0, so the zeros cannot show.
    return column * y + move;
}

glm::mat4 IdentityTimes(const glm::mat4& m) {
    glm::mat4 out;
    for (int c = 0; c < 4; ++c) {
        // Each element is its own 1 * e plus 0 times the column's three others: a sum of four zeros
        // where e is one, -0 only when all four are.
        const uint32_t sign =
            BitsOf(m[c][0]) & BitsOf(m[c][1]) & BitsOf(m[c][2]) & BitsOf(m[c][3]) & 0x80000000u;
        for (int r = 0; r < 4; ++r) {
            const uint32_t u = BitsOf(m[c][r]);
            out[c][r] = FloatOfBits((u & 0x7fffffffu) == 0 ? sign : u);
        }
    }
    return out;
}

glm::vec3 EulerAngles(glm::quat q) {
    // Decompose R = Ry * Rx * Rz. m[c][r] is column c, row r.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = std::clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all the remaining turn on y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {WrapDegrees(x * kRadToDeg), WrapDegrees(y * kRadToDeg), WrapDegrees(z * kRadToDeg)};
}

namespace {
// Inlined into LookHeadingY, whose heading reads five entries of the matrix and looks along a fixed up:
// the compiler drops the rest and folds the constant where the float rules let it, so the bits stay.
[[gnu::always_inline]] inline float HeadingOf(glm::quat q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = std::clamp(-m[2][1], -1.f, 1.f);
    const float y = std::fabs(sx) < 0.9999f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
    return WrapDegrees(y * kRadToDeg);
}

[[gnu::always_inline]] inline glm::quat LookRotationAlongOf(glm::vec3 z, glm::vec3 up) {
    glm::vec3 x = glm::cross(up, z);
    float xlen = glm::length(x);
    if (xlen < 1e-6f) {
        // Looking straight up or down: any right vector will do, keep it stable.
        x = glm::cross(glm::vec3(0, 0, 1), z);
        xlen = glm::length(x);
        if (xlen < 1e-6f) x = glm::vec3(1, 0, 0), xlen = 1.f;
    }
    x /= xlen;
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

[[gnu::always_inline]] inline glm::quat LookRotationOf(glm::vec3 forward, glm::vec3 up) {
    const float flen = glm::length(forward);
    if (flen < 1e-12f) return glm::quat(1, 0, 0, 0);
    return LookRotationAlongOf(forward / flen, up);
}
}  // namespace

float EulerAngleY(glm::quat q) {
    return HeadingOf(q);
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    return LookRotationOf(forward, up);
}

float LookHeadingY(glm::vec3 forward) {
    return HeadingOf(LookRotationOf(forward, glm::vec3(0, 1, 0)));
}

namespace {
// LookHeadingAlongY for a direction along the ground, y exactly +0, as walkers look. Every term the
// height feeds is then a zero that could only show through its sign: the right vector is (z, 0, -x),
// the look quaternion has zero x and z, and its squares add +0 to the sums. What is left are the very
// operations the full path does on the other terms. False where that reasoning does not hold (a zero
// x or z, a length far from one, the quaternion's x or z the largest, a heading of 0 or 180).
[[gnu::always_inline]] inline bool GroundHeading(glm::vec3 u, float& heading) {
    const float a = u.x, c = u.z;
    if (BitsOf(u.y) != 0 || a == 0.f || c == 0.f) return false;
    const float rightLength = std::sqrt(c * c + a * a);
    if (!(rightLength >= 1e-6f && rightLength <= 4.f)) return false;
    const float rightX = c / rightLength, rightZ = -a / rightLength;
    const float upY = c * rightX - rightZ * a;
    // quat_cast's choice of its largest term, in its order.
    const float fourW = (rightX + upY) + c, fourX = (rightX - upY) - c, fourY = (upY - rightX) - c,
                fourZ = (c - rightX) - upY;
    int biggest = 0;
    float fourBiggest = fourW;
    if (fourX > fourBiggest) fourBiggest = fourX, biggest = 1;
    if (fourY > fourBiggest) fourBiggest = fourY, biggest = 2;
    if (fourZ > fourBiggest) fourBiggest = fourZ, biggest = 3;
    if (biggest == 1 || biggest == 3) return false;
    const float big = std::sqrt(fourBiggest + 1.f) * 0.5f;
    if (!(big > 0.25f)) return false;
    const float other = (a - rightZ) * (0.25f / big);
    float w = biggest == 0 ? big : other, y = biggest == 0 ? other : big;
    // LookRotation's normalisation, then the heading's own.
    for (int i = 0; i < 2; ++i) {
        const float over = 1.f / std::sqrt(w * w + y * y);
        w *= over;
        y *= over;
    }
    const float wy = w * y;
    if (wy == 0.f) return false;
    heading = WrapDegrees(std::atan2(2.f * wy, 1.f - 2.f * (y * y)) * kRadToDeg);
    return true;
}
}  // namespace

float LookHeadingAlongY(glm::vec3 unitForward) {
    if (float heading; GroundHeading(unitForward, heading)) return heading;
    return HeadingOf(LookRotationAlongOf(unitForward, glm::vec3(0, 1, 0)));
}

float Angle(glm::vec2 from, glm::vec2 to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.f;
    return std::acos(std::clamp(glm::dot(from, to) / denom, -1.f, 1.f)) * kRadToDeg;
}
float Angle(glm::vec3 from, glm::vec3 to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.f;
    return std::acos(std::clamp(glm::dot(from, to) / denom, -1.f, 1.f)) * kRadToDeg;
}

void ThrowNotFinite(const char* what) {
    throw std::domain_error(std::string("non-finite value written to ") + what);
}

}  // namespace mf
