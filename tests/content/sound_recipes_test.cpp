// The sound table as a backend takes it: exactly the clips the game names, each rendering a real sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "audio/sound_clips.hpp"
#include "content/sound_recipes.hpp"

namespace mf {
namespace {

TEST(GameSounds, MakesExactlyTheClipsTheGameAsksFor) {
    const std::vector<std::string> names = GameSounds().Names();
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size()) << "a clip is made twice";
    const std::vector<std::string> keys = SoundClips::AllKeys();
    EXPECT_EQ(unique, std::set<std::string>(keys.begin(), keys.end()));
}

TEST(GameSounds, EveryClipIsAnAudibleSoundWithinRangeAtAnyRate) {
    for (const std::string& name : GameSounds().Names()) {
        SCOPED_TRACE(name);
        const std::vector<float> at44 = GameSounds().Samples(name, 44100);
        const std::vector<float> at22 = GameSounds().Samples(name, 22050);
        ASSERT_GT(at44.size(), 441u) << "shorter than 10 ms";
        EXPECT_NEAR(static_cast<double>(at44.size()) / static_cast<double>(at22.size()), 2.0, 0.01)
            << "the length in seconds depends on the rate";
        float peak = 0.f;
        for (const float s : at44) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(peak, 1.f);
    }
}

TEST(GameSounds, UnknownClipsAndImpossibleRatesGiveNoSamples) {
    EXPECT_TRUE(GameSounds().Samples("no/such", 44100).empty());
    EXPECT_TRUE(GameSounds().Samples(SoundClips::kClick.Key(), 0).empty());
    EXPECT_TRUE(GameSounds().Samples(SoundClips::kClick.Key(), -44100).empty());
}

}  // namespace
}  // namespace mf
