// The sound of the busiest fight: the campaign's last level played by the bot, every sound it asks for
// rendered through the game's own mixer at the moment and place it was asked for, heard from the camera
// as in the window. The bus must stay under full scale, and the clips must be mixed low enough that the
// limiter only trims peaks instead of ducking the whole fight.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "app/autoplay.hpp"
#include "app/game_app.hpp"
#include "content/sound_recipes.hpp"
#include "level/temp_data.hpp"
#include "platform/audio.hpp"
#include "platform/audio_mix.hpp"
#include "platform/prefs.hpp"
#include "platform/render.hpp"

namespace mf {
namespace {

constexpr int kRate = 44100;
constexpr size_t kSamplesPerFrame = kRate / 60;

TEST(FightMix, TheBusiestFightStaysUnderFullScaleWithTheLimiterBarelyWorking) {
    test::TempData prefs;
    {
        Prefs stored(prefs.root() / "prefs.json");
        stored.SetInt("level", 7);
    }
    Options options;
    options.headless = true;
    options.autoplay = Options::Autoplay::Merge;
    options.levels = 1;
    options.attempts = 1;
    options.seed = 1;
    options.prefsFile = (prefs.root() / "prefs.json").string();
    Engine engine(MakeEngineConfig(options));
    Engine::Scope scope(engine);
    std::ostringstream out;

    std::map<std::string, AudioMix::Samples> clips;
    const auto clip = [&](const std::string& name) -> AudioMix::Samples {
        auto it = clips.find(name);
        if (it == clips.end())
            it = clips
                     .emplace(name,
                              std::make_shared<const std::vector<float>>(GameSounds().Samples(name, kRate)))
                     .first;
        return it->second;
    };
    AudioMix mix(32, kRate);
    std::vector<float> bus(kSamplesPerFrame * 2);
    float peak = 0.f, lowestGain = 1.f;
    int requests = 0, busiest = 0;

    AutoplayRun run(engine, options, out);
    auto& audio = dynamic_cast<RecordingAudio&>(engine.audio());
    while (run.Step()) {
        if (const Camera* camera = engine.mainCamera()) audio.SetListener(camera->transform().position());
        // Pack names pick a clip in turn in the window; the recorded key is already a clip or a pack.
        for (const RecordingAudio::Played& p : audio.played) {
            const std::string key = GameSounds().Samples(p.clip, 8000).empty() ? p.clip + "/0" : p.clip;
            const StereoGain g = p.positional ? PanFor(p.position, audio.listener()) : StereoGain{};
            const float level = std::clamp(p.volume, 0.f, 1.f) * g.volume;
            mix.Start(clip(key), level * g.left, level * g.right, p.loop, p.loop ? p.clip : std::string());
            ++requests;
        }
        audio.played.clear();
        busiest = std::max(busiest, mix.playingCount());
        mix.Render(bus.data(), kSamplesPerFrame);
        for (const float s : bus)
            peak = std::max(peak, std::fabs(s));
        lowestGain = std::min(lowestGain, mix.TakeLowestGain());
    }
    ASSERT_EQ(run.Finish(), 0) << out.str();
    ASSERT_EQ(out.str().rfind("level 8 ", 0), 0u) << out.str();
    RecordProperty("requests", requests);
    RecordProperty("peak", std::to_string(peak));
    RecordProperty("lowestGain", std::to_string(lowestGain));
    std::printf("fight mix: %d sounds, up to %d at once, bus peak %.3f, lowest limiter gain %.3f\n", requests,
                busiest, static_cast<double>(peak), static_cast<double>(lowestGain));
    EXPECT_GT(requests, 200) << "the fight was heard";
    EXPECT_LE(peak, AudioMix::kCeiling + 1e-6f);
    EXPECT_GT(peak, 0.2f) << "a fight is not whispered";
    EXPECT_GE(lowestGain, 0.5f) << "the clips sum to more than twice full scale: the limiter ducks the fight";
}

}  // namespace
}  // namespace mf
