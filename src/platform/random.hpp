#pragma once
// The one source of randomness of the game logic. A PCG32 generator, so that a seed replays the same
// game on every machine and compiler (the standard distributions are not portable).

#include <cstdint>

namespace mf {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(uint64_t seed);

    // Uniform integer in [a, b); a when b <= a.
    int Range(int a, int b);
    // Uniform float in [a, b], both ends included. Inline, as the particles and the soldiers draw it
    // by the thousand.
    float Range(float a, float b) {
        // 24 random bits over 2^24 - 1 steps: both ends reachable.
        const float u = static_cast<float>(NextU32() >> 8u) / 16777215.f;
        return a + (b - a) * u;
    }
    // Uniform float in [0, 1], both ends included.
    float Value() { return Range(0.f, 1.f); }

    uint32_t NextU32() {
        const uint64_t old = _state;
        _state = old * kMultiplier + _inc;
        const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    // Moves on by `count` numbers without working any of them out: the state after is the one `count`
    // draws of any kind but the integer Range (which may draw more than one) leave.
    void Discard(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            _state = _state * kMultiplier + _inc;
    }
    // `count` numbers taken as one step: the state after them is the state times `multiplier` plus
    // `increment`, the very state `count` single steps leave (the arithmetic is modulo 2^64).
    struct Stride {
        uint64_t multiplier;
        uint64_t increment;
    };
    Stride StrideOf(uint32_t count) const {
        Stride stride{1u, 0u};
        for (uint32_t i = 0; i < count; ++i)
            stride = {stride.multiplier * kMultiplier, stride.increment * kMultiplier + _inc};
        return stride;
    }
    void Discard(Stride stride) { _state = _state * stride.multiplier + stride.increment; }
    // Where the sequence stands (two generators with equal states and seeds give the same numbers).
    uint64_t state() const { return _state; }

private:
    static constexpr uint64_t kMultiplier = 6364136223846793005ULL;
    uint64_t _state = 0;
    uint64_t _inc = 0;
};

}  // namespace mf
