#pragma once
// Four floats worked on lane by lane, in one register where the machine has them. Each operation is the
// IEEE operation of each lane on its own, so a lane holds the very bits that the scalar arithmetic of
// glm gives in the same order (nothing fused, nothing reordered). The fourth lane of a point is 0.

#include <glm/glm.hpp>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace mf {

class FourFloats {
public:
#if defined(__SSE__)
    static FourFloats Of(glm::vec3 v) {
        return FourFloats(_mm_setr_ps(v.x, v.y, v.z, 0.f));
    }
    static FourFloats All(float f) {
        return FourFloats(_mm_set1_ps(f));
    }
    // The four floats from `at` on: a point read so brings the four bytes after it along, which must lie
    // in the same object.
    static FourFloats AtFour(const float* at) {
        return FourFloats(_mm_loadu_ps(at));
    }
    // Every lane the given one's value.
    template <int kLane>
    FourFloats Spread() const {
        return FourFloats(_mm_shuffle_ps(_v, _v, _MM_SHUFFLE(kLane, kLane, kLane, kLane)));
    }
    friend FourFloats operator+(FourFloats a, FourFloats b) {
        return FourFloats(_mm_add_ps(a._v, b._v));
    }
    friend FourFloats operator-(FourFloats a, FourFloats b) {
        return FourFloats(_mm_sub_ps(a._v, b._v));
    }
    friend FourFloats operator*(FourFloats a, FourFloats b) {
        return FourFloats(_mm_mul_ps(a._v, b._v));
    }
    // As glm::abs has it, x >= 0 ? x : -x: the sign of -0 stays, and a NaN's turns.
    friend FourFloats GlmAbs(FourFloats a) {
        const __m128 turned = _mm_cmpnge_ps(a._v, _mm_setzero_ps());
        return FourFloats(_mm_xor_ps(a._v, _mm_and_ps(turned, _mm_set1_ps(-0.f))));
    }
    // As glm::min(a, b) is (b < a ? b : a), lane by lane: minps(b, a); and glm::max (a < b ? b : a) too.
    friend FourFloats GlmMin(FourFloats a, FourFloats b) {
        return FourFloats(_mm_min_ps(b._v, a._v));
    }
    friend FourFloats GlmMax(FourFloats a, FourFloats b) {
        return FourFloats(_mm_max_ps(b._v, a._v));
    }
    glm::vec3 xyz() const {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, _v);
        return {lanes[0], lanes[1], lanes[2]};
    }

private:
    explicit FourFloats(__m128 v) : _v(v) {}
    __m128 _v;
#else
    static FourFloats Of(glm::vec3 v) {
        return FourFloats(v.x, v.y, v.z, 0.f);
    }
    static FourFloats All(float f) {
        return FourFloats(f, f, f, f);
    }
    static FourFloats AtFour(const float* at) {
        return FourFloats(at[0], at[1], at[2], at[3]);
    }
    template <int kLane>
    FourFloats Spread() const {
        return All(_v[kLane]);
    }
    friend FourFloats operator+(FourFloats a, FourFloats b) {
        return Each(a, b, [](float x, float y) { return x + y; });
    }
    friend FourFloats operator-(FourFloats a, FourFloats b) {
        return Each(a, b, [](float x, float y) { return x - y; });
    }
    friend FourFloats operator*(FourFloats a, FourFloats b) {
        return Each(a, b, [](float x, float y) { return x * y; });
    }
    friend FourFloats GlmAbs(FourFloats a) {
        return Each(a, a, [](float x, float) { return x >= 0.f ? x : -x; });
    }
    friend FourFloats GlmMin(FourFloats a, FourFloats b) {
        return Each(a, b, [](float x, float y) { return y < x ? y : x; });
    }
    friend FourFloats GlmMax(FourFloats a, FourFloats b) {
        return Each(a, b, [](float x, float y) { return x < y ? y : x; });
    }
    glm::vec3 xyz() const {
        return {_v[0], _v[1], _v[2]};
    }

private:
    FourFloats(float x, float y, float z, float w) : _v{x, y, z, w} {}
    template <typename F>
    static FourFloats Each(FourFloats a, FourFloats b, F f) {
        return FourFloats(f(a._v[0], b._v[0]), f(a._v[1], b._v[1]), f(a._v[2], b._v[2]), f(a._v[3], b._v[3]));
    }
    float _v[4];
#endif
};

}  // namespace mf
