// The stride phase wraps without a library remainder in the common case. Each wrap must be the
// remainder's very bits: a foot lands when the phase passes half a turn or wraps, and each landing
// draws the presentation random numbers the coins depend on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "units/soldier_pose.hpp"

namespace mf {
namespace {

void ExpectRemainder(float phase) {
    const float turn = 2.f * 3.14159265f;
    const float fast = SoldierPose::WrapStride(phase), full = std::fmod(phase, turn);
    EXPECT_EQ(std::memcmp(&fast, &full, sizeof fast), 0) << phase << ": " << fast << " vs " << full;
}

TEST(StridePhase, WrapsAsTheRemainderOfATurn) {
    const float turn = 2.f * 3.14159265f;
    const float below = std::nextafter(turn, 0.f), above = std::nextafter(turn, 10.f);
    const float cases[] = {
        0.f,        -0.f,         1e-30f,       3.14159265f, below,
        turn,       above,        turn + 0.25f, 2.f * turn,  std::nextafter(2.f * turn, 0.f),
        3.f * turn, 100.f * turn, -0.1f,        -turn - 1.f, std::numeric_limits<float>::max(),
        turn * 1.5f};
    for (const float phase : cases)
        ExpectRemainder(phase);
    // What a frame's step gives: a phase below one turn plus a step of up to a few tenths of a turn.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> phase(0.f, turn), step(0.f, 2.5f);
    for (int i = 0; i < 20000; ++i)
        ExpectRemainder(phase(random) + step(random));
}

}  // namespace
}  // namespace mf
