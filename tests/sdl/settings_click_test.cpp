// The settings toggles in the window: a mouse click on a button, hit-tested on the drawn canvas, flips
// its setting and its picture.

#include <SDL.h>

#include "content/settings_toggles.hpp"
#include "platform/ui.hpp"
#include "sdl_fixture.hpp"
#include "state/game_static.hpp"

namespace mf::sdltest {
namespace {

class SettingsClickTest : public SdlFixture {
protected:
    void Step() {
        backend->PollEvents(*engine);
        Frame();
    }
    // A left click at the button's centre, in window pixels from the top-left.
    void Click(const char* name) {
        const UIElement::Rect r = engine->FindObject(name)->GetComponent<UIElement>()->CanvasRect();
        const glm::vec2 c = (r.min + r.max) * 0.5f;
        const int x = static_cast<int>(c.x) + size.x / 2;
        const int y = size.y / 2 - static_cast<int>(c.y);
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(backend->window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            e.common.timestamp = SDL_GetTicks();
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            Step();
        }
    }
    glm::ivec2 size{540, 960};
};

TEST_F(SettingsClickTest, AClickOnEachButtonFlipsItsSettingAndItsPicture) {
    AddCamera();
    GameStatic& state = engine->CreateObject("State").AddComponent<GameStatic>();
    engine->Instantiate(SettingsTogglesTemplate());
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < 120; ++i)
        Step();  // slid in

    Click("SoundToggle");
    EXPECT_TRUE(state.mute);
    EXPECT_EQ(engine->prefs().GetInt("mute"), 1);
    EXPECT_EQ(engine->FindObject("SoundToggle")->GetComponent<Image>()->sprite, "sound_off");
    Click("VibrateToggle");
    EXPECT_FALSE(state.vibrate);
    EXPECT_EQ(engine->prefs().GetInt("vibrate"), 0);
    EXPECT_TRUE(state.mute) << "the vibration click leaves sound alone";
    Click("SoundToggle");
    EXPECT_FALSE(state.mute);
}

}  // namespace
}  // namespace mf::sdltest
