// The level's progress bar: it slides in, eases its fill towards the army's progress without
// overshooting, lays its two masks out for the ratio, shows the level's number and keeps its win colours.

#include <gtest/gtest.h>

#include "content/persistent.hpp"
#include "content/progress_bar_template.hpp"
#include "flow/anti_kill.hpp"
#include "hud/progress_bar.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "state/game_static.hpp"

namespace mf {
namespace {

class ProgressBarTest : public ::testing::Test {
protected:
    ProgressBarTest() {
        engine.Instantiate(PersistentTemplate());
        engine.Instantiate(ProgressBarTemplate());
    }
    ~ProgressBarTest() override { AntiKill::_instance.Reset(); }
    ProgressBar& bar() { return *ProgressBar::instance; }
    UIElement& rt() { return *bar().gameObject().GetComponent<UIElement>(); }
    Image& background() { return *bar()._maskLightChildRt->gameObject().GetComponent<Image>(); }
    Image& foreground() {
        return *bar()._maskLightChildRt->transform().GetChild(0).gameObject().GetComponent<Image>();
    }
    void Steps(int n) { engine.RunFrames(n * 3 / 2 + 1); }  // 60 frames a second, 50 fixed steps

    Engine engine;
    Engine::Scope scope{engine};
};

TEST_F(ProgressBarTest, TheMasksUncoverTheFillWhileTheirPicturesStayPut) {
    Steps(1);
    const float w = bar()._maskDarkRt->size().x;
    struct Case {
        float ratio;
        float darkX, darkChildX, lightX, lightChildX;
    };
    for (const Case& c :
         {Case{0.f, 0.f, 0.f, -w, w}, Case{0.25f, w * 0.25f, -w * 0.25f, -w * 0.75f, w * 0.75f},
          Case{1.f, w, -w, 0.f, 0.f}, Case{1.2f, w * 1.2f, -w * 1.2f, w * 0.2f, -w * 0.2f}}) {
        bar()._targetRatio = c.ratio;
        Steps(60);
        EXPECT_NEAR(bar().currentRatio(), c.ratio, 1e-4f);
        EXPECT_NEAR(bar()._maskDarkRt->anchoredPosition().x, c.darkX, 0.05f) << c.ratio;
        EXPECT_NEAR(bar()._maskDarkChildRt->anchoredPosition().x, c.darkChildX, 0.05f) << c.ratio;
        EXPECT_NEAR(bar()._maskLightRt->anchoredPosition().x, c.lightX, 0.05f) << c.ratio;
        EXPECT_NEAR(bar()._maskLightChildRt->anchoredPosition().x, c.lightChildX, 0.05f) << c.ratio;
        // The pictures stay where the bar is: a mask and its content add up to the bar's left edge.
        const UIElement::Rect track =
            bar()._maskDarkRt->transform().parent()->gameObject().GetComponent<UIElement>()->CanvasRect();
        EXPECT_NEAR(bar()._maskLightChildRt->CanvasRect().min.x, track.min.x, 1e-3f);
        EXPECT_NEAR(bar()._maskDarkChildRt->CanvasRect().min.x, track.min.x, 1e-3f);
    }
}

TEST_F(ProgressBarTest, AJumpOfTheTargetIsEasedWithoutOvershootAndSettlesInAboutHalfASecond) {
    Steps(1);
    bar()._targetRatio = 0.6f;  // the catch-up after a fight
    float previous = bar().currentRatio();
    bool moving = false;
    for (int i = 0; i < 30; ++i) {
        Steps(1);
        const float r = bar().currentRatio();
        EXPECT_GE(r, previous);
        EXPECT_LE(r, 0.6f) << "step " << i;
        if (i == 0) moving = r > 0.f && r < 0.3f;
        previous = r;
    }
    EXPECT_TRUE(moving) << "eased, not jumped";
    EXPECT_NEAR(bar().currentRatio(), 0.6f, 1e-3f);
    // A position behind the start gives a negative ratio: the bar follows it, unclamped.
    bar()._targetRatio = -0.1f;
    Steps(60);
    EXPECT_NEAR(bar().currentRatio(), -0.1f, 1e-3f);
}

TEST_F(ProgressBarTest, TheBarSlidesInShowsTheLevelNumberAndHidesAgain) {
    GameStatic::instance->level = 0;
    Steps(1);
    EXPECT_EQ(bar()._levelText->text, "Level 1");
    const float h = bar()._maskDarkRt->size().y;
    EXPECT_FLOAT_EQ(bar().hideY(), h * 0.5f);
    EXPECT_FLOAT_EQ(bar().showY(), h * -1.25f);
    EXPECT_GT(rt().anchoredPosition().y, bar().showY());
    Steps(50);
    EXPECT_NEAR(rt().anchoredPosition().y, bar().showY(), 0.01f);
    bar().Hide();
    Steps(50);
    EXPECT_NEAR(rt().anchoredPosition().y, bar().hideY(), 0.01f);
    // The bar hidden above the top edge: its bottom is at the screen's top or above.
    EXPECT_GE(bar()._maskDarkRt->CanvasRect().min.y, engine.screenSize().y / 2 - 0.01f);
}

TEST_F(ProgressBarTest, AWinFillsTheBarBouncesItAndItsColoursStayTheWinColours) {
    Steps(1);
    const Color baseBackground = background().color;
    bar()._targetRatio = 0.4f;
    Steps(30);
    EXPECT_EQ(background().color, baseBackground) << "base colours until the win";
    bar().Win();
    EXPECT_EQ(bar()._targetRatio, 1.f);
    Steps(5);
    EXPECT_NE(rt().transform().localScale(), glm::vec3(1.f)) << "bouncing";
    background().color = Color(0.f, 0.f, 1.f, 1.f);
    foreground().color = Color(0.f, 1.f, 0.f, 1.f);
    Steps(1);
    EXPECT_EQ(background().color, bar()._backgroundWinColor);
    EXPECT_EQ(foreground().color, bar()._foregroundWinColor);
    Steps(60);
    EXPECT_NEAR(bar().currentRatio(), 1.f, 1e-3f);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(rt().transform().localScale(), glm::vec3(1.f), 1e-4f)));
}

}  // namespace
}  // namespace mf
