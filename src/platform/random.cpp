/*
 * Seeds the generator and draws unbiased integers. Both advance the state through NextU32, so an
 * extra or missing draw changes each number that follows.
 */
#include "platform/random.hpp"

namespace mf {

void Random::Seed(uint64_t seed) {
    _state = 0;
    _inc = (seed << 1u) | 1u;
    NextU32();
    _state += 0x853c49e6748fea9bULL ^ seed;
    NextU32();
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    // Lemire's multiply-shift with rejection: unbiased.
    uint64_t m = static_cast<uint64_t>(NextU32()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span: for a span of 6 it is 4, so low words 0 to 3 are redrawn.
        const uint32_t threshold = static_cast<uint32_t>((0x100000000ULL - span) % span);
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(m >> 32u));
}

}  // namespace mf
