// The decorative behaviours: the grow-in, the two spinners, and the frame-rate readout.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "hud/rotator.hpp"
#include "hud/scale.hpp"
#include "hud/text_fps.hpp"
#include "hud/wheel_controller.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/ui.hpp"

namespace mf {
namespace {

constexpr float kFrame = 1.f / 60.f;

class SmallBehaviours : public ::testing::Test {
protected:
    void Frames(int n, float seconds = kFrame) {
        for (int i = 0; i < n; ++i)
            engine.Tick(seconds);
    }
    Engine engine;
};

// The grow-in starts from nothing even on an object already at full size, eases in without
// overshooting, reaches its target, then removes itself and leaves the object.
TEST_F(SmallBehaviours, ScaleGrowsFromZeroToItsTargetThenRemovesItself) {
    struct Case {
        const char* name;
        bool setTarget;
        glm::vec3 target;
    };
    const std::vector<Case> cases = {{"full size", false, glm::vec3(1.f)},
                                     {"set target", true, glm::vec3(2.f, 0.5f, 3.f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& object = engine.CreateObject("Decor");
        object.transform().SetLocalScale(glm::vec3(1.f));
        Scale& grow = object.AddComponent<Scale>();
        EXPECT_EQ(object.transform().localScale(), glm::vec3(0.f));
        if (c.setTarget) grow.SetScale(c.target);

        // Critically damped over 0.3 s: about 59 % of the way after 0.3 s.
        const int stepsIn03 = static_cast<int>(std::lround(0.3f / engine.time().fixedDeltaTime()));
        int steps = 0;
        float last = 0.f;
        while (object.GetComponent<Scale>() && steps < 1000) {
            const uint64_t before = engine.time().fixedStepCount();
            engine.Tick(kFrame);
            steps += static_cast<int>(engine.time().fixedStepCount() - before);
            const glm::vec3 s = object.transform().localScale();
            EXPECT_GE(s.x, last);
            EXPECT_LE(s.x, c.target.x * 1.0001f) << "no overshoot";
            last = s.x;
            if (steps == stepsIn03) {
                EXPECT_NEAR(s.x / c.target.x, 1.f - 3.f * std::exp(-2.f), 0.03f);
            }
        }
        EXPECT_EQ(object.GetComponent<Scale>(), nullptr) << "still growing after " << steps << " steps";
        EXPECT_TRUE(object.alive());
        EXPECT_TRUE(Approximately(object.transform().localScale(), c.target));
        EXPECT_LT(steps, 200) << "about 2 s of smoothing at most";
    }
}

// A uniform grow-in is worked out on one axis: every step must hold the very bits the vector smoothing
// gives, and the grow-in must leave on the same step, under any time scale.
TEST_F(SmallBehaviours, AUniformGrowInTakesTheVectorSmoothingsStepsToTheBit) {
    struct Case {
        const char* name;
        glm::vec3 target;
        float timeScale;
    };
    const Case cases[] = {{"full size", glm::vec3(1.f), 1.f},
                          {"a uniform target", glm::vec3(1.7f), 1.f},
                          {"slowed down", glm::vec3(0.35f), 0.3f},
                          {"an uneven target", glm::vec3(1.f, 2.f, 0.5f), 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.time().SetTimeScale(c.timeScale);
        GameObject& object = engine.CreateObject("Decor");
        object.AddComponent<Scale>().SetScale(c.target);
        glm::vec3 scale(0.f), velocity(0.f);
        bool left = false;
        for (int frame = 0; frame < 2000 && !left; ++frame) {
            const uint64_t before = engine.time().fixedStepCount();
            engine.Tick(kFrame);
            for (uint64_t step = before; step < engine.time().fixedStepCount(); ++step) {
                if (Approximately(scale, c.target)) {
                    left = true;
                    break;
                }
                scale =
                    SmoothDamp(scale, c.target, velocity, Scale::kSmoothTime, engine.time().fixedDeltaTime());
            }
            const glm::vec3 now = object.transform().localScale();
            ASSERT_EQ(std::memcmp(&now, &scale, sizeof now), 0) << "frame " << frame;
            ASSERT_EQ(object.GetComponent<Scale>() == nullptr, left) << "frame " << frame;
        }
        EXPECT_TRUE(left);
    }
}

// Grow-ins that run side by side, in lockstep or not, each take their own smoothing to the bit: one
// started a step late, one with another target, and one put by hand at the size of the grow-in just
// before it, with the same target but a speed still of nothing.
TEST_F(SmallBehaviours, GrowInsSideBySideEachTakeTheirOwnSmoothing) {
    struct Case {
        const char* name;
        int startStep;  // in the order of the table, so the walk takes them in its order
        glm::vec3 target;
        int copiesAtStep;  // the step at which it is given the previous grow-in's size; -1: never
    };
    const Case cases[] = {{"first", 0, glm::vec3(1.f), -1},
                          {"in lockstep", 0, glm::vec3(1.f), -1},
                          {"a step late", 1, glm::vec3(1.f), -1},
                          {"another target", 1, glm::vec3(1.5f), -1},
                          {"put at the previous one's size", 6, glm::vec3(1.5f), 6}};
    struct Grower {
        const Case* c;
        GameObject* object = nullptr;
        glm::vec3 scale{0.f}, velocity{0.f};
        bool left = false;
    };
    std::vector<Grower> growers;
    for (const Case& c : cases)
        growers.push_back({&c});
    const float dt = engine.time().fixedDeltaTime();
    for (int step = 0; step < 400; ++step) {
        for (Grower& g : growers) {
            if (g.c->startStep != step) continue;
            g.object = &engine.CreateObject(g.c->name);
            g.object->AddComponent<Scale>().SetScale(g.c->target);
            if (g.c->copiesAtStep == step) {
                g.scale = (&g - 1)->scale;
                g.object->transform().SetLocalScale(g.scale);
            }
        }
        const uint64_t before = engine.time().fixedStepCount();
        engine.Tick(dt);
        ASSERT_EQ(engine.time().fixedStepCount(), before + 1);
        for (Grower& g : growers) {
            if (!g.object || g.left) continue;
            SCOPED_TRACE(g.c->name);
            if (Approximately(g.scale, g.c->target))
                g.left = true;
            else
                g.scale = SmoothDamp(g.scale, g.c->target, g.velocity, Scale::kSmoothTime, dt);
            const glm::vec3 now = g.object->transform().localScale();
            ASSERT_EQ(std::memcmp(&now, &g.scale, sizeof now), 0) << "step " << step;
            ASSERT_EQ(g.object->GetComponent<Scale>() == nullptr, g.left) << "step " << step;
        }
    }
    for (const Grower& g : growers)
        EXPECT_TRUE(g.left) << g.c->name;
}

// Both spinners turn about the object's own axes by scaled frame time; the wheel only when switched on.
TEST_F(SmallBehaviours, SpinnersTurnInLocalSpaceByScaledFrameTime) {
    const glm::quat tilt = Euler(90.f, 0.f, 30.f);  // the object's own axes differ from the parent's
    auto rotator = [&](float speed) {
        GameObject& o = engine.CreateObject("Rotator");
        o.transform().SetLocalRotation(tilt);
        o.AddComponent<Rotator>().speed = speed;
        return &o;
    };
    auto wheel = [&](glm::vec3 direction, float speed, bool on) {
        GameObject& o = engine.CreateObject("Wheel");
        o.transform().SetLocalRotation(tilt);
        auto& w = o.AddComponent<WheelController>();
        w.rotateDirection = direction;
        w.rotateSpeed = speed;
        w.isRotating = on;
        return &o;
    };
    struct Spinner {
        const char* name;
        GameObject* object;
        glm::quat perSecond;  // the local turn per second of game time
    };
    for (const float timeScale : {1.f, 0.5f}) {
        SCOPED_TRACE(timeScale);
        engine.time().SetTimeScale(timeScale);
        const std::vector<Spinner> spinners = {
            {"rotator", rotator(90.f), AngleAxis(90.f, {0.f, 1.f, 0.f})},
            {"rotator backwards", rotator(-45.f), AngleAxis(-45.f, {0.f, 1.f, 0.f})},
            {"wheel about z", wheel({0.f, 0.f, 30.f}, 2.f, true), AngleAxis(60.f, {0.f, 0.f, 1.f})},
            {"wheel switched off", wheel({0.f, 0.f, 30.f}, 5.f, false), glm::quat(1.f, 0.f, 0.f, 0.f)},
        };
        Frames(60);
        for (const Spinner& s : spinners) {
            SCOPED_TRACE(s.name);
            const glm::quat turn = glm::slerp(glm::quat(1.f, 0.f, 0.f, 0.f), s.perSecond, timeScale);
            EXPECT_TRUE(Approximately(s.object->transform().localRotation(), tilt * turn));
            engine.Destroy(*s.object);
        }
        Frames(1);
    }
}

TEST_F(SmallBehaviours, AWheelOnSeveralAxesTurnsByTheWeightedEulerAngles) {
    GameObject& o = engine.CreateObject("Wheel");
    auto& w = o.AddComponent<WheelController>();
    w.rotateDirection = {10.f, 0.f, 20.f};
    w.rotateSpeed = 0.5f;
    w.isRotating = true;
    Frames(1);
    const float dt = engine.time().deltaTime();
    EXPECT_TRUE(Approximately(o.transform().localRotation(), Euler(5.f * dt, 0.f, 10.f * dt)));
    w.isRotating = false;
    const glm::quat stopped = o.transform().localRotation();
    Frames(30);
    EXPECT_EQ(o.transform().localRotation(), stopped);
}

class FpsReadout : public SmallBehaviours {
protected:
    FpsReadout() {
        GameObject& o = engine.CreateObject("Fps");
        o.AddComponent<UIElement>();
        label = &o.AddComponent<TextLabel>();
        fps = &o.AddComponent<TextFps>();
        fps->fpsText = *label;
    }
    float Shown() const {
        EXPECT_TRUE(std::regex_match(label->text, std::regex("[0-9]+"))) << label->text;
        return std::stof(label->text);
    }
    TextLabel* label = nullptr;
    TextFps* fps = nullptr;
};

// The first frame reads ten times too fast; the reading settles over a few dozen frames and follows
// a change of pace the same way, rounded up to whole frames.
TEST_F(FpsReadout, StartsHighThenSettlesOnTheFrameRate) {
    Frames(1);
    EXPECT_NEAR(Shown(), 600.f, 1.f);
    Frames(20);
    EXPECT_GT(Shown(), 65.f) << "still settling";
    Frames(60);
    EXPECT_GE(Shown(), 60.f);
    EXPECT_LE(Shown(), 61.f);

    Frames(10, 1.f / 20.f);
    EXPECT_GT(Shown(), 25.f) << "a slower pace shows gradually";
    Frames(70, 1.f / 20.f);
    EXPECT_GE(Shown(), 20.f);
    EXPECT_LE(Shown(), 21.f);
}

// Slow motion slows the game, not the machine: the reading stays.
TEST_F(FpsReadout, SlowMotionLeavesTheReadingAlone) {
    Frames(100);
    const float normal = Shown();
    engine.time().SetTimeScale(0.2f);
    Frames(100);
    EXPECT_EQ(Shown(), normal);
}

TEST(TextFpsText, WholeNumbersShowWithoutDecimals) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case& c : {Case{60.f, "60"}, Case{600.f, "600"}, Case{61.f, "61"}, Case{1e7f, "1e+07"}})
        EXPECT_EQ(TextFps::FloatText(c.value), c.text);
}

}  // namespace
}  // namespace mf
