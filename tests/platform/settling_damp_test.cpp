// A settling damp skips the calls that would change nothing. Every frame of a run must give the bits
// plain SmoothDamp gives, through the stretches it skips and after whatever changes next.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/math.hpp"

namespace mf {
namespace {

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// From `frame` on, the run eases towards `target` with these times (a change of any of them).
struct Leg {
    int frame;
    float target;
    float deltaTime = 1.f / 60.f;
    float smoothTime = 0.1f;
    float maxSpeed = 1e30f;
    float nudge = 0.f;  // added to the value from outside at the leg's start
};

struct Course {
    const char* name;
    float start;
    std::vector<Leg> legs;
};

TEST(SettlingDamp, EveryFrameHasTheBitsOfPlainSmoothDamp) {
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    const Course courses[] = {
        {"grow in", 0.f, {{0, 1.f}}},
        {"shrink away to a signed zero", 1.f, {{0, -0.f}}},
        {"grow, settle, shrink, grow", 0.f, {{0, 1.f}, {150, 0.f}, {500, 1.f}}},
        {"a settled value is moved from outside",
         0.f,
         {{0, 1.f}, {150, 1.f, 1.f / 60.f, 0.1f, 1e30f, -0.25f}}},
        {"the frame time changes once settled", 0.f, {{0, 1.f}, {150, 1.f, 1.f / 30.f}, {300, 1.f, 0.f}}},
        {"the smoothing time changes once settled", 0.f, {{0, 1.f}, {150, 1.f, 1.f / 60.f, 0.3f}}},
        {"a speed limit", 5.f, {{0, -5.f, 1.f / 60.f, 0.2f, 3.f}, {400, -5.f, 1.f / 60.f, 0.2f, 1e30f}}},
        {"a target one step past a tiny value", kTiny, {{0, 0.f}, {100, 2.f * kTiny}}},
    };
    int held = 0;
    for (const Course& run : courses) {
        SettlingDamp damp;
        float value = run.start, plain = run.start;
        float velocity = 0.f, plainVelocity = 0.f;
        size_t leg = 0;
        for (int frame = 0; frame < 800; ++frame) {
            while (leg + 1 < run.legs.size() && run.legs[leg + 1].frame <= frame) {
                ++leg;
                value += run.legs[leg].nudge;
                plain += run.legs[leg].nudge;
            }
            const Leg& l = run.legs[leg];
            // A call said to hold is one the caller may leave out: plain SmoothDamp changes nothing.
            const bool holds = damp.Holds(value, l.target, velocity, l.smoothTime, l.deltaTime, l.maxSpeed);
            const float before = plain, velocityBefore = plainVelocity;
            value = damp.SmoothDamp(value, l.target, velocity, l.smoothTime, l.deltaTime, l.maxSpeed);
            plain = SmoothDamp(plain, l.target, plainVelocity, l.smoothTime, l.deltaTime, l.maxSpeed);
            ASSERT_EQ(Bits(value), Bits(plain)) << run.name << ", frame " << frame;
            ASSERT_EQ(Bits(velocity), Bits(plainVelocity)) << run.name << ", frame " << frame;
            if (holds) {
                ++held;
                ASSERT_EQ(Bits(plain), Bits(before)) << run.name << ", frame " << frame;
                ASSERT_EQ(Bits(plainVelocity), Bits(velocityBefore)) << run.name << ", frame " << frame;
            }
        }
    }
    EXPECT_GT(held, 1000) << "the settled stretches are said to hold";
}

}  // namespace
}  // namespace mf
