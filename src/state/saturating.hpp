#pragma once
// Counters the player keeps (coins, the level index) stop at the int range's ends instead of wrapping:
// a wrapped coin total would turn a fortune into a debt.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace mf {

constexpr int SaturateInt(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

constexpr int SaturatingAdd(int a, int b) {
    return SaturateInt(static_cast<std::int64_t>(a) + b);
}

constexpr int SaturatingMul(int a, int b) {
    return SaturateInt(static_cast<std::int64_t>(a) * b);
}

}  // namespace mf
