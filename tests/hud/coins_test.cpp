// The coin counter: it slides into its corner, counts with an eased factor to the total it is told,
// shows whole coins only, bounces at most once per 0.05 s (stopping every other tween), restarts a count
// from the value reached, and keeps its label to the left of the icon as the number grows.

#include <cmath>
#include <vector>

#include "army/battle_fixture.hpp"
#include "hud/coins.hpp"
#include "state/common.hpp"

namespace mf::test {
namespace {

class CoinsTest : public BattleTest {
protected:
    static constexpr float kStep = 0.02f;
    Coins& coins() { return *Coins::instance; }
    // One frame that holds exactly one fixed step.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.Tick(kStep);
    }
    static std::string Shown(float value) {
        return Common::StringNumberSpacer(std::to_string(static_cast<long long>(std::trunc(value))));
    }
    const std::string& LabelText() { return coins()._text->text; }
};

TEST_F(CoinsTest, TheCountEasesOutSnapsAtTheEndAndShowsWholeCoins) {
    Step();
    const float start = coins().currentCoin();
    EXPECT_EQ(LabelText(), Shown(start));
    coins().SetTarget(start + 150.f);

    float expectedFactor = 0.f;
    int steps = 0;
    while (coins().currentCoin() != start + 150.f && steps < 200) {
        Step();
        ++steps;
        expectedFactor = 1.f - std::pow(0.94f, static_cast<float>(steps));
        if (expectedFactor >= 0.99f) expectedFactor = 1.f;
        ASSERT_NEAR(coins().currentFactor(), expectedFactor, 1e-4f) << "step " << steps;
        EXPECT_EQ(LabelText(), Shown(coins().currentCoin()));
    }
    // 0.94 to the n-th passes 0.01 at the 75th step, 1.5 s.
    EXPECT_EQ(steps, 75);
    EXPECT_EQ(LabelText(), Shown(start + 150.f));
    coins().SetText(149.7f);
    EXPECT_EQ(LabelText(), " 149") << "truncated, never rounded up";
    coins().SetText(1234567.f);
    EXPECT_EQ(LabelText(), "1 234 567");
    const int bounces = coins().bounceCount();
    Step(20);
    EXPECT_EQ(coins().bounceCount(), bounces) << "idle once the target is shown";
}

TEST_F(CoinsTest, BouncesComeAtMostEvery0_05sAndEachStopsEveryOtherTween) {
    Step();
    Transform& card = engine.CreateObject("Card").transform();
    const glm::vec3 cardScale = card.localScale();
    engine.tweens().PunchScale(card, glm::vec3(0.3f), 1.f);
    Step(3);
    ASSERT_NE(card.localScale(), cardScale);

    coins().SetTarget(coins().currentCoin() + 500.f);
    std::vector<double> bounceTimes;
    for (int i = 0; i < 80; ++i) {
        const int before = coins().bounceCount();
        Step();
        if (coins().bounceCount() > before) bounceTimes.push_back(engine.time().time());
    }
    ASSERT_GE(bounceTimes.size(), 20u);
    for (size_t i = 1; i < bounceTimes.size(); ++i) {
        const double gap = bounceTimes[i] - bounceTimes[i - 1];
        EXPECT_GT(gap, 0.05) << "bounce " << i;
        EXPECT_LT(gap, 0.05 + kStep + 1e-6) << "bounce " << i << " came as soon as it could";
    }
    EXPECT_EQ(card.localScale(), cardScale) << "the card's bounce was stopped where it started";
    EXPECT_EQ(engine.tweens().activeCount(), 1u) << "only the counter's own punch runs";
}

TEST_F(CoinsTest, ANewTargetMidCountRestartsFromTheValueReachedWithoutJumpingBack) {
    Step();
    const float start = coins().currentCoin();
    coins().SetTarget(start + 100.f);
    Step(10);
    const float reached = coins().currentCoin();
    ASSERT_GT(reached, start);
    ASSERT_LT(reached, start + 100.f);
    coins().SetTarget(start + 400.f);
    EXPECT_EQ(coins().currentFactor(), 0.f);
    float last = reached;
    for (int i = 0; i < 100; ++i) {
        Step();
        EXPECT_GE(coins().currentCoin(), last);
        last = coins().currentCoin();
    }
    EXPECT_EQ(coins().currentCoin(), start + 400.f);
}

TEST_F(CoinsTest, TheCounterSlidesIntoItsCornerWithTheLabelKeptLeftOfTheIcon) {
    Step();
    const UIElement& icon = *coins().gameObject().GetComponent<UIElement>();
    const float size = icon.size().y;
    EXPECT_EQ(coins().hidePos(), glm::vec2(-size, size * 0.5f));
    EXPECT_EQ(coins().showPos(), glm::vec2(-size, -size));
    // It starts hidden above the corner and has made one step of its slide.
    EXPECT_NEAR(icon.anchoredPosition().y, Lerp(size * 0.5f, -size, kStep * 8.f), 1e-3f);
    Step(60);
    EXPECT_NEAR(glm::distance(icon.anchoredPosition(), coins().showPos()), 0.f, 0.1f);

    const UIElement& label = *coins()._text->gameObject().GetComponent<UIElement>();
    for (const float total : {7.f, 12345.f}) {
        SCOPED_TRACE(total);
        coins().SetTarget(total);
        Step(120);
        ASSERT_EQ(LabelText(), Shown(total));
        const UIElement::Rect l = label.CanvasRect(), i = icon.CanvasRect();
        EXPECT_NEAR(i.min.x - l.max.x, icon.size().x / 10.f, 0.5f) << "a tenth of the icon apart";
        EXPECT_NEAR(l.min.y, i.min.y, 0.5f) << "bottoms aligned";
        EXPECT_GT(l.max.x - l.min.x, 0.f);
    }
}

}  // namespace
}  // namespace mf::test
