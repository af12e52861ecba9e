// The eased slide of the settings toggles and the coin counter: a glide that skips the steps it knows
// change nothing moves exactly as the plain rule does, stuck short of its place or woken from there.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "hud/anchored_glide.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/ui.hpp"

namespace mf {
namespace {

struct Disturbance {
    const char* name;
    // Applied to the shared parent, both elements and the glide's target and share alike.
    std::function<void(UIElement& parent, std::vector<UIElement*>& elements, glm::vec2& target, float& share)>
        apply;
};

void PrintTo(const Disturbance& d, std::ostream* os) {
    *os << d.name;
}

class Glide : public ::testing::TestWithParam<Disturbance> {
protected:
    Glide() {
        GameObject& canvas = engine.CreateObject("Canvas");
        parent = &canvas.AddComponent<UIElement>();
        parent->SetSize({540.f, 1200.f});
        for (int i = 0; i < 2; ++i) {
            UIElement& e = engine.CreateObject("Toggle", &canvas.transform()).AddComponent<UIElement>();
            e.anchor = {0.f, 1.f};
            e.SetSize(glm::vec2(84.f));
            e.SetAnchoredPosition({-42.f, -300.8f});
            elements.push_back(&e);
        }
    }
    // The glide steps the first element, the rule as written steps the second: they must agree to the bit.
    bool StepBoth() {
        const glm::vec3 before = elements[1]->transform().localPosition();
        glide.Step(*elements[0], target, share);
        UIElement& plain = *elements[1];
        if (!Approximately(plain.anchoredPosition(), target))
            plain.SetAnchoredPosition(Lerp(plain.anchoredPosition(), target, share));
        EXPECT_TRUE(SameBits(elements[0]->transform().localPosition(), plain.transform().localPosition()));
        return !SameBits(before, plain.transform().localPosition());
    }

    Engine engine;
    UIElement* parent = nullptr;
    std::vector<UIElement*> elements;
    AnchoredGlide glide;
    glm::vec2 target{58.8f, -1000.3f};
    float share = 0.1f;
};

TEST_P(Glide, MovesAsThePlainRuleBeforeAndAfterItIsStuckShortOfItsPlace) {
    // Far from the origin the last gap rounds away: the slide stops short, which the glide remembers.
    int still = 0, steps = 0;
    while (still < 5 && steps < 2000) {
        still = StepBoth() ? 0 : still + 1;
        ++steps;
    }
    ASSERT_EQ(still, 5) << "the slide never came to a standstill";
    ASSERT_FALSE(Approximately(elements[1]->anchoredPosition(), target)) << "stuck short, not arrived";
    GetParam().apply(*parent, elements, target, share);
    bool moved = false;
    for (int i = 0; i < 200; ++i)
        moved = StepBoth() || moved;
    EXPECT_TRUE(moved) << "the disturbance should set the slide going again";
}

INSTANTIATE_TEST_SUITE_P(
    Disturbances, Glide,
    ::testing::Values(Disturbance{"NewTarget", [](UIElement&, std::vector<UIElement*>&, glm::vec2& t,
                                                  float&) { t.x += 40.f; }},
                      Disturbance{"ParentResized",
                                  [](UIElement& p, std::vector<UIElement*>&, glm::vec2&, float&) {
                                      p.SetSize({600.f, 1300.f});
                                  }},
                      Disturbance{"ParentPivot",
                                  [](UIElement& p, std::vector<UIElement*>&, glm::vec2&, float&) {
                                      p.pivot = {0.25f, 0.5f};
                                  }},
                      Disturbance{"MovedByAnother",
                                  [](UIElement&, std::vector<UIElement*>& es, glm::vec2&, float&) {
                                      for (UIElement* e : es)
                                          e->SetAnchoredPosition({-42.f, -300.8f});
                                  }},
                      Disturbance{"LargerShare", [](UIElement&, std::vector<UIElement*>&, glm::vec2&,
                                                    float& s) { s = 0.9f; }}),
    [](const ::testing::TestParamInfo<Disturbance>& info) { return info.param.name; });

}  // namespace
}  // namespace mf
