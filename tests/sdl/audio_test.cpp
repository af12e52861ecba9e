// Sound through the mixer on a dummy sound card: every sound the game asks for exists, one-shots pan by
// their side of the listener.

#include <gtest/gtest.h>

#include <algorithm>

#include <SDL.h>

#include "audio/sound_clips.hpp"
#include "content/sound_recipes.hpp"
#include "platform/sdl/sdl_audio.hpp"

namespace mf::sdl {
namespace {

TEST(AudioPan, SoundsAreHeardFromTheirSideAndFadeWithDistance) {
    struct Case {
        const char* name;
        glm::vec3 position;
        float left, right, volume;
    };
    const Case cases[] = {
        {"in front", {0.f, 0.f, 3.f}, 1.f, 1.f, 1.f},
        {"a little left", {-3.f, 0.f, 0.f}, 1.f, 0.5f, 1.f},
        {"far right", {20.f, 0.f, 0.f}, 0.f, 1.f, 1.f - (10.f / 40.f) * 0.65f},
        {"far ahead", {0.f, 0.f, 60.f}, 1.f, 1.f, 0.35f},
        {"not a number", {NAN, 0.f, 0.f}, 1.f, 1.f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StereoGain g = PanFor(c.position + glm::vec3(5.f, 1.f, -2.f), {5.f, 1.f, -2.f});
        EXPECT_NEAR(g.left, c.left, 1e-4f);
        EXPECT_NEAR(g.right, c.right, 1e-4f);
        EXPECT_NEAR(g.volume, c.volume, 1e-4f);
    }
}

TEST(SdlAudio, EverySoundOfTheGameIsThereAndPlays) {
    std::unique_ptr<SdlAudio> audio = SdlAudio::Open(&GameSounds());
    ASSERT_NE(audio, nullptr) << "the dummy sound card did not open";
    // Random sounds of a pack are asked for by the pack's name, the others as "pack/name".
    for (const SoundPack& pack : SoundClips::Packs())
        EXPECT_TRUE(audio->HasClip(pack.name)) << pack.name;
    for (const std::string& clip : SoundClips::AllKeys())
        EXPECT_TRUE(audio->HasClip(clip)) << clip;
    EXPECT_EQ(audio->clipCount(), SoundClips::AllKeys().size());

    EXPECT_EQ(audio->playingCount(), 0);
    audio->PlayOneShot("no such sound", {0.f, 0.f, 0.f});
    audio->PlayOneShot("Chest/Open", {0.f, 0.f, 0.f}, 0.f);
    EXPECT_EQ(audio->playingCount(), 0) << "unknown and silent sounds play nothing";
    audio->PlayOneShot("warrior0", {1.f, 0.f, 2.f});
    audio->PlayOneShot("Entity/Merge", {-1.f, 0.f, 2.f});
    EXPECT_EQ(audio->playingCount(), 2);
    // A pack asked for many times at once: each of its clips sounds once, nothing fails.
    for (int i = 0; i < SdlAudio::kChannels + 8; ++i)
        audio->PlayOneShot("EntityDeath", {0.f, 0.f, 0.f});
    EXPECT_EQ(audio->playingCount(), 2 + SoundClips::kEntityDeath.count);
    // Every different sound at once: each has its voice up to the limit (where the oldest give way).
    const std::vector<std::string> keys = SoundClips::AllKeys();
    for (const std::string& clip : keys)
        audio->PlayOneShot(clip, {0.f, 0.f, 0.f});
    EXPECT_EQ(audio->playingCount(), std::min(SdlAudio::kChannels, static_cast<int>(keys.size())));
}

}  // namespace
}  // namespace mf::sdl
