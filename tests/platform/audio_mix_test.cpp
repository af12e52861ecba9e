// The game's mixer: what goes in quietly comes out untouched, a crowd is held under full scale and let
// back up, a clip started twice at once is heard once, and voices give way oldest first, loops last.

#include "platform/audio_mix.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace mf {
namespace {

constexpr int kRate = 8000;

AudioMix::Samples Constant(float value, size_t frames) {
    return std::make_shared<const std::vector<float>>(frames, value);
}

std::vector<float> Render(AudioMix& mix, size_t frames) {
    std::vector<float> out(frames * 2);
    mix.Render(out.data(), frames);
    return out;
}

TEST(AudioMix, AQuietSoundPassesUntouchedAndEndsWhenItsSamplesDo) {
    AudioMix mix(8, kRate);
    mix.Start(std::make_shared<const std::vector<float>>(std::vector<float>{0.5f, -0.25f, 0.1f}), 1.f, 0.5f);
    const std::vector<float> out = Render(mix, 4);
    const std::vector<float> expected = {0.5f, 0.25f, -0.25f, -0.125f, 0.1f, 0.05f, 0.f, 0.f};
    EXPECT_EQ(out, expected);
    EXPECT_EQ(mix.playingCount(), 0);
    EXPECT_FLOAT_EQ(mix.TakeLowestGain(), 1.f);
}

TEST(AudioMix, ACrowdIsHeldUnderFullScaleAndTheBusRecoversAfterIt) {
    AudioMix mix(16, kRate);
    for (int i = 0; i < 10; ++i)  // ten different clips, all loud: five times full scale together
        mix.Start(Constant(0.5f, kRate / 10), 1.f, 1.f);
    std::vector<float> out = Render(mix, kRate / 10);
    const float peak = std::fabs(*std::max_element(
        out.begin(), out.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
    EXPECT_LE(peak, AudioMix::kCeiling + 1e-6f);
    EXPECT_GT(peak, 0.9f) << "held at the ceiling, not silenced";
    EXPECT_LT(mix.TakeLowestGain(), 0.2f);

    // Two seconds later a quiet sound is heard at its own level again.
    Render(mix, 2 * kRate);
    mix.Start(Constant(0.3f, 4), 1.f, 1.f);
    out = Render(mix, 1);
    EXPECT_NEAR(out[0], 0.3f, 1e-3f);
}

TEST(AudioMix, OneClipStartedTwiceAtOnceIsHeardOnceAtTheLouderLevel) {
    AudioMix mix(8, kRate);
    const AudioMix::Samples swish = Constant(0.4f, kRate);
    mix.Start(swish, 0.5f, 0.2f);
    mix.Start(swish, 0.3f, 0.9f);
    EXPECT_EQ(mix.playingCount(), 1);
    std::vector<float> out = Render(mix, 1);
    EXPECT_FLOAT_EQ(out[0], 0.4f * 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.4f * 0.9f);
    Render(mix, kRate / 10);  // well after the first start: a new swing is a new voice
    mix.Start(swish, 0.5f, 0.5f);
    EXPECT_EQ(mix.playingCount(), 2);
}

TEST(AudioMix, TheOldestOneShotGivesWayButALoopPlaysUntilStopped) {
    AudioMix mix(3, kRate);
    mix.Start(Constant(0.1f, kRate), 1.f, 1.f, true, "music");
    for (int i = 0; i < 6; ++i)
        mix.Start(Constant(0.01f * static_cast<float>(i + 1), kRate), 1.f, 1.f);
    EXPECT_EQ(mix.playingCount(), 3);
    // The music and the two latest sounds remain.
    EXPECT_NEAR(Render(mix, 1)[0], 0.1f + 0.05f + 0.06f, 1e-6f);
    Render(mix, 2 * kRate);
    EXPECT_EQ(mix.playingCount(), 1) << "the loop wraps round";
    mix.Stop("music");
    EXPECT_EQ(mix.playingCount(), 0);
    mix.Start(Constant(0.1f, 4), 0.f, 0.f);
    mix.Start(nullptr, 1.f, 1.f);
    EXPECT_EQ(mix.playingCount(), 0) << "silent and empty sounds start nothing";
}

}  // namespace
}  // namespace mf
