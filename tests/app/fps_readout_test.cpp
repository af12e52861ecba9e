// The --show-fps readout: a label in the top-left corner that lives through scene loads, takes no
// presses, and leaves the game's course as it was.

#include "content/fps_readout.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "app/autoplay.hpp"
#include "app/game_app.hpp"
#include "hud/text_fps.hpp"
#include "level/temp_data.hpp"
#include "platform/ui.hpp"

namespace mf {
namespace {

TEST(ShowFps, ShowsTheRateInTheTopLeftCornerThroughSceneLoads) {
    test::TempData prefs;
    Options options;
    options.headless = true;
    options.prefsFile = (prefs.root() / "prefs.json").string();
    Engine engine(MakeEngineConfig(options));
    GameObject& readout = ShowFpsReadout(engine);
    StartGame(engine);
    engine.RunFrames(120);
    engine.LoadSceneNow(engine.activeSceneName());
    engine.RunFrames(120);

    ASSERT_TRUE(readout.alive()) << "gone with a scene load";
    const TextFps* fps = readout.GetComponentInChildren<TextFps>();
    ASSERT_NE(fps, nullptr);
    ASSERT_TRUE(fps->fpsText);
    EXPECT_TRUE(std::regex_match(fps->fpsText->text, std::regex("6[01]"))) << fps->fpsText->text;

    const UIElement& element = *fps->gameObject().GetComponent<UIElement>();
    const UIElement::Rect r = element.CanvasRect();
    const glm::vec2 half = glm::vec2(engine.screenSize()) * 0.5f;
    EXPECT_NEAR(r.min.x, -half.x + 10.f, 1.f);
    EXPECT_NEAR(r.max.y, half.y - 8.f, 1.f);
    // A press on the readout reaches whatever lies under it, not the readout.
    const GameObject* hit = UiRaycast(engine, (r.min + r.max) * 0.5f);
    EXPECT_TRUE(hit == nullptr || !hit->transform().IsChildOf(readout.transform()));
}

TEST(ShowFps, TheBotPlaysTheSameLevelWithTheReadoutShown) {
    auto play = [](bool shown) {
        test::TempData prefs;
        Options options;
        options.headless = true;
        options.autoplay = Options::Autoplay::Merge;
        options.levels = 1;
        options.attempts = 1;
        options.prefsFile = (prefs.root() / "prefs.json").string();
        Engine engine(MakeEngineConfig(options));
        if (shown) ShowFpsReadout(engine);
        std::ostringstream out;
        EXPECT_EQ(RunAutoplay(engine, options, out), 0);
        const std::string text = out.str();
        return text.substr(0, text.find("campaign:"));  // the summary carries wall-clock time
    };
    const std::string plain = play(false);
    EXPECT_NE(plain.find("won in"), std::string::npos) << plain;
    EXPECT_EQ(play(true), plain);
}

}  // namespace
}  // namespace mf
