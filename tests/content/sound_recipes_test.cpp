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

// Short, so a fight's blows do not blur into each other; distinct, so no two names sound the same (two
// recipes copied from one would correlate almost fully). The music is the one long clip.
TEST(GameSounds, EveryClipIsShortAndNoTwoSoundAlike) {
    constexpr int kRate = 22050;
    std::vector<std::pair<std::string, std::vector<float>>> clips;
    for (const std::string& name : GameSounds().Names()) {
        std::vector<float> s = GameSounds().Samples(name, kRate);
        const float seconds = static_cast<float>(s.size()) / kRate;
        if (name == SoundClips::kMusic.Key()) {
            EXPECT_GE(seconds, 4.f) << "a loop long enough not to nag";
            continue;
        }
        EXPECT_LE(seconds, 2.f) << name;
        clips.emplace_back(name, std::move(s));
    }
    for (size_t i = 0; i < clips.size(); ++i)
        for (size_t j = i + 1; j < clips.size(); ++j) {
            const auto& a = clips[i].second;
            const auto& b = clips[j].second;
            double ab = 0.0, aa = 0.0, bb = 0.0;
            for (size_t k = 0; k < std::min(a.size(), b.size()); ++k) {
                ab += static_cast<double>(a[k]) * b[k];
                aa += static_cast<double>(a[k]) * a[k];
                bb += static_cast<double>(b[k]) * b[k];
            }
            EXPECT_LT(std::fabs(ab) / std::sqrt(aa * bb + 1e-12), 0.9)
                << clips[i].first << " ~ " << clips[j].first;
        }
}

TEST(GameSounds, UnknownClipsAndImpossibleRatesGiveNoSamples) {
    EXPECT_TRUE(GameSounds().Samples("no/such", 44100).empty());
    EXPECT_TRUE(GameSounds().Samples(SoundClips::kClick.Key(), 0).empty());
    EXPECT_TRUE(GameSounds().Samples(SoundClips::kClick.Key(), -44100).empty());
}

}  // namespace
}  // namespace mf
