// The sound manager: volumes, mute, duplicate names, the idle second manager, random picks, missing
// names, and that every sound the game asks for is filed over a synthesised clip.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "audio/sound_clips.hpp"
#include "audio/sound_manager.hpp"
#include "content/sound_packs.hpp"
#include "content/sound_recipes.hpp"
#include "platform/audio.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/template.hpp"
#include "state/game_static.hpp"

namespace mf {
namespace {

// Fills a SoundManager with small hand-written packs and reads what reached the recording audio:
// which clip, at what volume, and whether at a position. The packs go in through a template,
// because the manager needs them when it wakes to set up its audio sources. Requests by pack and
// sound name then append to audio().played, which tests clear wherever they count afresh. The last
// test loads the game's own packs and compares their clips with the synthesised names. A volume of
// 0 passed to this helper asks for the pack's default.
SoundReference Sound(const std::string& name, const std::string& clip, float volume) {
    return {name, clip, {volume, false, false}};
}

class SoundManagerTest : public ::testing::Test {
protected:
    // A manager woken once its packs are set, as a scene's is.
    SoundManager& Manager(std::vector<SoundsPack> packs) {
        // The builder captures its own copy of the packs and assigns them before it returns the
        // object, so they are in place by the time the manager wakes.
        GameObject& object = engine.Instantiate(MakeTemplate("Sounds", [packs](Engine& e) -> GameObject& {
            GameObject& o = e.CreateObject("Sounds");
            o.AddComponent<SoundManager>().soundsPacks = packs;
            return o;
        }));
        return *object.GetComponent<SoundManager>();
    }
    RecordingAudio& audio() { return dynamic_cast<RecordingAudio&>(engine.audio()); }
    // Clips come back in play order with repeats kept, so a comparison also checks order and
    // count. They are copies and survive a later clear of the played list.
    std::vector<std::string> Clips() {
        std::vector<std::string> clips;
        for (const auto& p : audio().played)
            clips.push_back(p.clip);
        return clips;
    }

    LogCapture quiet;
    Engine engine;
    Engine::Scope scope{engine};
};

TEST_F(SoundManagerTest, ZeroVolumeTakesThePackDefaultAndOtherVolumesStay) {
    // Zero means unset, not silent: "quiet" is listed at 0 and plays at the pack's 0.6, while
    // "set" keeps its 0.3 although the default is higher.
    SoundManager& sm =
        Manager({{"pack", 0.6f, {Sound("quiet", "pack/a", 0.f), Sound("set", "pack/b", 0.3f)}}});
    sm.PlaySound("pack", "quiet");
    // Passing a position is what makes the play positional; the call above has none.
    sm.PlaySound("pack", "set", {1.f, 0.f, 2.f});
    ASSERT_EQ(audio().played.size(), 2u);
    EXPECT_FLOAT_EQ(audio().played[0].volume, 0.6f);
    EXPECT_FALSE(audio().played[0].positional);
    EXPECT_FLOAT_EQ(audio().played[1].volume, 0.3f);
    EXPECT_TRUE(audio().played[1].positional);
    EXPECT_EQ(audio().played[1].position, glm::vec3(1.f, 0.f, 2.f));
    // The stored setting itself took the default.
    EXPECT_FLOAT_EQ(sm.soundsPacks[0].reff[0].settings.volume, 0.6f);
    EXPECT_FLOAT_EQ(sm.GetSound("pack", "quiet").volume, 0.6f);
}

TEST_F(SoundManagerTest, MuteDropsEveryRequestAndIsReadAtEachOne) {
    // Only this test creates a GameStatic; the others show that sounds play without one.
    GameStatic& state = engine.CreateObject("State").AddComponent<GameStatic>();
    SoundManager& sm = Manager({{"pack", 1.f, {Sound("a", "pack/a", 0.5f)}}});
    // These are the three ways to ask for a sound, by name, at random and by source, each with and
    // without a position. GetSound runs inside the lambdas, so looking a source up has to work
    // while muted too.
    const std::vector<std::function<void()>> requests = {
        [&] { sm.PlaySound("pack", "a"); },
        [&] { sm.PlaySound("pack", "a", glm::vec3(1.f)); },
        [&] { sm.PlayRandomSound("pack"); },
        [&] { sm.PlayRandomSound("pack", glm::vec3(1.f)); },
        [&] { sm.PlaySound(sm.GetSound("pack", "a")); },
        [&] { sm.PlaySound(sm.GetSound("pack", "a"), glm::vec3(1.f)); },
    };
    // The expected counts are 0, 6 and 0. Going back to muted at the end shows that the setting
    // isn't read once and kept.
    for (const bool mute : {true, false, true}) {
        state.SetMute(mute);
        audio().played.clear();
        for (const auto& request : requests)
            request();
        EXPECT_EQ(audio().played.size(), mute ? 0u : requests.size()) << "mute " << mute;
    }
}

TEST_F(SoundManagerTest, DuplicateNamesKeepTheLastAndPacksOfOneNameShareTheirSounds) {
    // The second "a" replaces the first under the same name. The second "pack" adds "b" to the
    // same map, yet "b" takes 0.4 from its own entry, not 1 from the earlier one.
    SoundManager& sm = Manager({
        {"pack", 1.f, {Sound("a", "pack/first", 0.5f), Sound("a", "pack/second", 0.5f)}},
        {"pack", 0.4f, {Sound("b", "pack/other", 0.f)}},
    });
    sm.PlaySound("pack", "a");
    sm.PlaySound("pack", "b");
    EXPECT_EQ(Clips(), (std::vector<std::string>{"pack/second", "pack/other"}));
    EXPECT_FLOAT_EQ(audio().played[1].volume, 0.4f) << "the default of the pack that holds it";
    // The replaced source stays on the object, never played.
    EXPECT_EQ(sm.gameObject().GetComponents<AudioSource>().size(), 3u);
    // Random picks run over the two sounds of the shared map, never the replaced one.
    std::set<std::string> picked;
    // Were the replaced clip still one of three candidates, 200 even picks would miss it with a
    // chance of (2/3)^200, which is practically nil.
    for (int i = 0; i < 200; ++i)
        sm.PlayRandomSound("pack");
    for (const auto& p : audio().played)
        picked.insert(p.clip);
    EXPECT_EQ(picked, (std::set<std::string>{"pack/second", "pack/other"}));
}

TEST_F(SoundManagerTest, ASecondManagerStaysIdle) {
    SoundManager& first = Manager({{"pack", 1.f, {Sound("a", "pack/a", 1.f)}}});
    SoundManager& second = Manager({{"other", 1.f, {Sound("b", "other/b", 1.f)}}});
    EXPECT_EQ(SoundManager::instance.get(), &first);
    // The second manager was given a pack as well, so having no sources shows that it stopped
    // before setting anything up.
    EXPECT_TRUE(second.gameObject().GetComponents<AudioSource>().empty());
    SoundManager::instance->PlaySound("pack", "a");
    EXPECT_EQ(Clips(), (std::vector<std::string>{"pack/a"}));
}

TEST_F(SoundManagerTest, RandomPicksCoverThePackAndMissingNamesFail) {
    SoundManager& sm = Manager(
        {{"one", 1.f, {Sound("only", "one/only", 1.f)}},
         {"three", 1.f, {Sound("0", "three/0", 1.f), Sound("1", "three/1", 1.f), Sound("2", "three/2", 1.f)}},
         {"empty", 1.f, {}}});
    // With a single sound the pick has one valid index, so repeating it would expose a range that
    // runs past the end.
    for (int i = 0; i < 20; ++i)
        sm.PlayRandomSound("one", glm::vec3(0.f));
    const std::vector<std::string> single = Clips();
    EXPECT_EQ(std::set<std::string>(single.begin(), single.end()), std::set<std::string>{"one/only"});
    audio().played.clear();
    for (int i = 0; i < 300; ++i)
        sm.PlayRandomSound("three");
    const std::vector<std::string> clips = Clips();
    // 300 picks over three sounds average 100 each with a standard deviation of about 8, so a
    // margin of 30 tolerates chance but not a sound that is favoured or left out.
    for (const char* clip : {"three/0", "three/1", "three/2"})
        EXPECT_NEAR(std::count(clips.begin(), clips.end(), clip), 100, 30) << clip;
    audio().played.clear();
    // The three failures differ: an unknown pack, an unknown sound in a known pack, and a known
    // pack with nothing to pick from. Each throws before anything is played.
    EXPECT_THROW(sm.PlaySound("none", "only"), std::out_of_range);
    EXPECT_THROW(sm.PlaySound("one", "none"), std::out_of_range);
    EXPECT_THROW(sm.PlayRandomSound("empty"), std::out_of_range);
    EXPECT_TRUE(audio().played.empty());
}

TEST_F(SoundManagerTest, EverySoundTheGameAsksForIsFiledOverASynthesisedClip) {
    SoundManager& sm = Manager(GameSoundPacks());
    std::set<std::string> synthesised;
    for (const std::string& name : GameSounds().Names())
        synthesised.insert(name);
    // The packs asked for by any sound, and the sounds asked for by name.
    for (const char* pack : {"warrior0", "archer0", "EntityDeath", "EntityShout", "Castle", "Fireworks"}) {
        sm.PlayRandomSound(pack);
        // This has to stop the test on failure, since back() on an empty list is undefined. The
        // clear at the end of each round keeps the expected count at one.
        ASSERT_EQ(audio().played.size(), 1u) << pack;
        EXPECT_TRUE(synthesised.count(audio().played.back().clip)) << pack;
        audio().played.clear();
    }
    const std::vector<std::pair<const char*, const char*>> named = {
        {"Entity", "Merge"}, {"Explosions", "0"},  {"Explosions", "1"}, {"Explosions", "2"},
        {"Explosions", "3"}, {"Chest", "Opening"}, {"Chest", "Open"}};
    for (const auto& [pack, name] : named) {
        // GetSound returns the source without playing it, so the clip and volume are read from the
        // source itself, not from the played list.
        const AudioSource& source = sm.GetSound(pack, name);
        EXPECT_TRUE(synthesised.count(source.clip)) << pack << "/" << name;
        // Zero volumes have already been replaced by the pack default here, so this also fails for
        // a sound whose own volume and pack default are both 0.
        EXPECT_GT(source.volume, 0.f);
        EXPECT_LE(source.volume, 1.f);
    }
}

}  // namespace
}  // namespace mf
