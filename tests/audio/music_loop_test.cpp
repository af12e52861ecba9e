// The music under the game, in the real GamePlay scene: it loops from the first frame while the sound
// setting is on, and the sound toggle stops and restarts it, tapped as a finger taps it.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_app.hpp"
#include "audio/sound_clips.hpp"
#include "platform/audio.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"
#include "state/game_static.hpp"

namespace mf {
namespace {

class MusicLoopTest : public ::testing::Test {
protected:
    RecordingAudio& audio() { return dynamic_cast<RecordingAudio&>(engine.audio()); }
    int MusicStarts() {
        return static_cast<int>(std::count_if(
            audio().played.begin(), audio().played.end(),
            [](const auto& p) { return p.clip == SoundClips::kMusic.Key() && p.loop && !p.positional; }));
    }
    int MusicStops() {
        return static_cast<int>(
            std::count(audio().stopped.begin(), audio().stopped.end(), SoundClips::kMusic.Key()));
    }
    void TapSoundToggle() {
        const UIElement::Rect r = engine.FindObject("SoundToggle")->GetComponent<UIElement>()->CanvasRect();
        const glm::vec2 half = glm::vec2(engine.screenSize() / 2);
        engine.input().PressPointer((r.min + r.max) * 0.5f + half);
        engine.RunFrames(1);
        engine.input().ReleasePointer();
        engine.RunFrames(40);  // past the toggle's slide and any fade
    }

    LogCapture quiet;
    Engine engine;
    Engine::Scope scope{engine};
};

TEST_F(MusicLoopTest, LoopsWhileSoundIsOnAndTheToggleStopsAndRestartsIt) {
    StartGame(engine, "GamePlay");
    engine.RunFrames(120);
    ASSERT_FALSE(GameStatic::instance->mute);
    EXPECT_EQ(MusicStarts(), 1) << "started once, looping, not restarted every scene or frame";
    EXPECT_EQ(MusicStops(), 0);

    TapSoundToggle();
    ASSERT_TRUE(GameStatic::instance->mute);
    EXPECT_EQ(MusicStops(), 1);
    engine.RunFrames(60);
    EXPECT_EQ(MusicStarts(), 1) << "silent while muted";

    TapSoundToggle();
    ASSERT_FALSE(GameStatic::instance->mute);
    EXPECT_EQ(MusicStarts(), 2);
    EXPECT_EQ(MusicStops(), 1);
}

}  // namespace
}  // namespace mf
