// The sound and vibration toggles, tapped through the pointer on the level HUD's canvas, and vibration
// requests honouring the setting.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include "audio/bool_setting.hpp"
#include "audio/vibration.hpp"
#include "content/settings_toggles.hpp"
#include "platform/engine.hpp"
#include "platform/haptics.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"
#include "state/game_static.hpp"

namespace mf {
namespace {

// Steps a small engine by hand, one sixtieth of a second per tick, and checks what a tap leaves in
// three places: the GameStatic flag, the stored preference and the button's sprite. Taps enter
// through engine.input() at the position the button's canvas rectangle gives, so layout and
// pointer handling are exercised along with the setting. The fixture's tests share one set-up, in
// which GameStatic is created before the buttons that show its values. The last test builds a
// fresh engine per run instead, with one preferences file as the link between them.
constexpr float kFrame = 1.f / 60.f;

class SettingsToggles : public ::testing::Test {
protected:
    // Preferences that should be found at start have to be set before this call, because the state
    // and the buttons are created here and get their first frame at once.
    void Build() {
        state = &engine.CreateObject("State").AddComponent<GameStatic>();
        engine.Instantiate(SettingsTogglesTemplate());
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Tick(kFrame);
    }
    BoolSetting& Button(const char* name) { return *engine.FindObject(name)->GetComponent<BoolSetting>(); }
    const std::string& Picture(const char* name) {
        return engine.FindObject(name)->GetComponent<Image>()->sprite;
    }
    // A tap at the button's centre on screen, as a finger gives it.
    void Tap(const char* name) {
        const UIElement::Rect r = engine.FindObject(name)->GetComponent<UIElement>()->CanvasRect();
        const glm::ivec2 s = engine.screenSize();
        // The rectangle is measured from the canvas centre and the pointer from the screen's
        // corner, so half the screen is added. On a 1080 by 1920 screen a centre of (-470, 840)
        // becomes (70, 1800).
        const glm::vec2 centre =
            (r.min + r.max) * 0.5f + glm::vec2(static_cast<float>(s.x / 2), static_cast<float>(s.y / 2));
        engine.input().PressPointer(centre);
        // Press and release get a frame each, so a tick sees the pointer down before it goes up.
        Frames(1);
        engine.input().ReleasePointer();
        Frames(1);
    }
    RecordingHaptics& haptics() { return dynamic_cast<RecordingHaptics&>(engine.haptics()); }

    // Members are destroyed in reverse order: the scope ends before the engine it refers to, and
    // the log capture outlasts both.
    LogCapture quiet;
    Engine engine;
    Engine::Scope scope{engine};
    GameStatic* state = nullptr;
};

TEST_F(SettingsToggles, ButtonsFormAColumnSlidingInFromTheLeftEdge) {
    struct Case {
        int idx;
        glm::vec2 start, end;
    };
    // Each button goes from x -50 to x 70 at a height of -120 - 110 * idx, so index 1 sits at
    // -230.
    for (const Case& c :
         {Case{0, {-50.f, -120.f}, {70.f, -120.f}}, Case{1, {-50.f, -230.f}, {70.f, -230.f}}}) {
        GameObject& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<UIElement>().SetSize(glm::vec2(engine.screenSize()));
        GameObject& button = engine.Instantiate(MakeTemplate("Button", [&](Engine& e) -> GameObject& {
            GameObject& b = e.CreateObject("Button", &canvas.transform());
            UIElement& rt = b.AddComponent<UIElement>();
            rt.anchor = {0.f, 1.f};
            rt.SetSize({100.f, 100.f});
            // The index is set inside the builder because the start position depends on it and is
            // checked straight after Instantiate, before any tick.
            b.AddComponent<BoolSetting>()._idx = c.idx;
            return b;
        }));
        UIElement& rt = *button.GetComponent<UIElement>();
        EXPECT_EQ(rt.anchoredPosition(), c.start) << c.idx;
        EXPECT_EQ(button.GetComponent<BoolSetting>()->targetPosition(), c.end) << c.idx;
        // Six frames are a tenth of a second, enough to leave -50 but not to reach 70. The 600
        // after them give the easing ten seconds to settle within the tolerance.
        Frames(6);
        EXPECT_GT(rt.anchoredPosition().x, c.start.x) << "it slides";
        EXPECT_LT(rt.anchoredPosition().x, c.end.x) << "eased, not jumped";
        Frames(600);
        EXPECT_NEAR(rt.anchoredPosition().x, c.end.x, 1e-3f) << c.idx;
        EXPECT_FLOAT_EQ(rt.anchoredPosition().y, c.end.y) << c.idx;
    }
}

TEST_F(SettingsToggles, StartShowsTheStoredStatesWithoutStoringThem) {
    // Both values are the opposite of what an empty store gives, so defaults can't pass for loaded
    // settings.
    engine.prefs().SetInt("mute", 1);
    engine.prefs().SetInt("vibrate", 0);
    Build();
    // The state is the raw flag, so its meaning differs per button: true shows sound_off here,
    // while false shows vibrate_off below.
    EXPECT_TRUE(Button("SoundToggle").state());
    EXPECT_EQ(Picture("SoundToggle"), "sound_off");
    EXPECT_FALSE(Button("VibrateToggle").state());
    EXPECT_EQ(Picture("VibrateToggle"), "vibrate_off");
    EXPECT_EQ(engine.prefs().GetInt("mute"), 1);
    EXPECT_EQ(engine.prefs().GetInt("vibrate"), 0);
}

TEST_F(SettingsToggles, TapsFlipTheSettingsAndStoreThemAndADoubleTapRestores) {
    Build();
    Frames(120);  // slid in
    // Two seconds of showing the default have written nothing; the key first appears with the tap.
    ASSERT_FALSE(engine.prefs().HasKey("mute"));
    Tap("SoundToggle");
    EXPECT_TRUE(state->mute);
    EXPECT_EQ(engine.prefs().GetInt("mute"), 1);
    EXPECT_EQ(Picture("SoundToggle"), "sound_off");
    EXPECT_TRUE(state->vibrate) << "the other button is untouched";
    Tap("SoundToggle");
    EXPECT_FALSE(state->mute);
    EXPECT_EQ(engine.prefs().GetInt("mute"), 0);
    EXPECT_EQ(Picture("SoundToggle"), "sound_on");

    Tap("VibrateToggle");
    EXPECT_FALSE(state->vibrate);
    EXPECT_EQ(engine.prefs().GetInt("vibrate"), 0);
    Tap("VibrateToggle");
    EXPECT_TRUE(state->vibrate);
    EXPECT_EQ(engine.prefs().GetInt("vibrate"), 1);
}

TEST_F(SettingsToggles, VibrationFollowsTheSetting) {
    Build();
    Frames(120);
    Tap("VibrateToggle");
    for (const int ms : {500, 10, 20, 50})
        Vibration::Pulse(ms);
    EXPECT_TRUE(haptics().pulses.empty());
    Tap("VibrateToggle");
    Vibration::Pulse(30);
    // Finding 30 alone also shows that the four muted pulses were dropped when requested, not held
    // back until vibration returned.
    EXPECT_EQ(haptics().pulses, std::vector<int>{30});
}

// Each run is an engine of its own over one preferences file, as two launches of the game are.
TEST(SettingsAcrossRuns, ATappedSettingIsShownAgainOnTheNextRun) {
    namespace fs = std::filesystem;
    LogCapture quiet;
    // The process id keeps test processes running at the same time out of each other's file.
    const fs::path dir = fs::temp_directory_path() / ("mf_settings_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path prefs = dir / "prefs.json";
    fs::remove(prefs);
    const auto Run = [&](bool tapSound) {
        EngineConfig config;
        config.prefsPath = prefs;
        // The engine lives only for this call, so whatever the next run shows has come through the
        // file.
        auto engine = std::make_unique<Engine>(config);
        Engine::Scope scope{*engine};
        GameStatic& state = engine->CreateObject("State").AddComponent<GameStatic>();
        engine->Instantiate(SettingsTogglesTemplate());
        for (int i = 0; i < 120; ++i)
            engine->Tick(kFrame);
        if (tapSound) {
            const UIElement::Rect r =
                engine->FindObject("SoundToggle")->GetComponent<UIElement>()->CanvasRect();
            const glm::ivec2 s = engine->screenSize();
            engine->input().PressPointer((r.min + r.max) * 0.5f +
                                         glm::vec2(static_cast<float>(s.x / 2), static_cast<float>(s.y / 2)));
            engine->Tick(kFrame);
            engine->input().ReleasePointer();
            engine->Tick(kFrame);
        }
        // The pair holds copies of the flag and the sprite name, so it stays valid after the
        // engine is destroyed on return.
        return std::make_pair(state.mute, engine->FindObject("SoundToggle")->GetComponent<Image>()->sprite);
    };
    // The four runs depend on their order: a tap mutes, an untapped run finds it muted, a second
    // tap unmutes, and the last run finds that stored too.
    EXPECT_EQ(Run(true), std::make_pair(true, std::string("sound_off")));
    EXPECT_EQ(Run(false), std::make_pair(true, std::string("sound_off")));
    EXPECT_EQ(Run(true), std::make_pair(false, std::string("sound_on")));
    EXPECT_EQ(Run(false), std::make_pair(false, std::string("sound_on")));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mf
