// A simulation leaves a soldier's bones alone but keeps its strides, whose landing feet puff dust and
// so draw presentation random numbers. A dancing or cheering soldier has nothing to follow until the
// next play or its fall, and a strike or a knock until its end (or a new controller): whatever comes
// after, each puff must come on the frame a watched soldier's does.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine.hpp"
#include "units/animation_controller.hpp"
#include "units/entity.hpp"
#include "units_fixture.hpp"

namespace mf {
namespace {

struct Frame {
    uint64_t presentation;
    size_t objects;
    bool operator==(const Frame&) const = default;
};

// One soldier put through `orders` (each given before its frames run), frame by frame.
std::vector<Frame> Play(bool simulate,
                        const std::vector<std::pair<std::function<void(Animator&)>, int>>& orders) {
    EngineConfig config;
    config.simulate = simulate;
    Engine engine(config);
    testing::BuildBattleTables(engine);
    const float frame = 1.f / 60.f;
    engine.Tick(frame);
    GameObject& body = engine.Instantiate(SoldierTemplate());
    body.GetComponent<Entity>()->SetEnabled(false);
    Animator& animator = *body.GetComponent<Animator>();
    std::vector<Frame> frames;
    for (const auto& [order, count] : orders) {
        order(animator);
        for (int i = 0; i < count; ++i) {
            engine.Tick(frame);
            frames.push_back({engine.presentationRandom().state(), engine.objects().size()});
        }
    }
    return frames;
}

TEST(PoseSimulate, ADanceOrACheerGivesWayToTheStrideOnTheFrameAWatchedSoldiersDoes) {
    const auto play = [](const char* state) { return [state](Animator& a) { a.Play(state); }; };
    const auto dead = [](bool d) { return [d](Animator& a) { a.SetBool("Dead", d); }; };
    const std::vector<std::pair<std::function<void(Animator&)>, int>> orders = {
        {[](Animator& a) { a.SetFloat("MoveSpeed", 1.f); }, 30},
        {play("Dance1"), 40},
        {play("Fast Run"), 37},
        {play("Victory1"), 25},
        {play("Dance2"), 3},
        {play("Fast Run"), 29},
        {play("Dance3"), 20},
        {dead(true), 15},
        {dead(false), 15},
        {play("Fast Run"), 31},
        // A strike or a knock holds the stride back only until its end.
        {[](Animator& a) { a.controller = ClassAnimation(WarClassEnum::Warrior); }, 5},
        {play("Attack"), 45},
        {play("KnockBack"), 40},
        {play("Attack"), 4},
        {[](Animator& a) { a.controller = ClassAnimation(WarClassEnum::Archer); }, 40},
        {play("Attack"), 2},
        {[](Animator& a) {
             auto quick = std::make_shared<AnimatorController>();
             quick->states = {{"Attack", 0.1f, false, "sword_slash"}};
             a.controller = quick;
         },
         40},
        {play("Attack"), 5},
        {[](Animator& a) { a.controller = std::make_shared<AnimatorController>(); }, 30},
        {play("KnockBack"), 3},
        {dead(true), 5},
        {dead(false), 40},
    };
    const std::vector<Frame> watched = Play(false, orders), simulated = Play(true, orders);
    ASSERT_EQ(simulated.size(), watched.size());
    for (size_t i = 0; i < watched.size(); ++i)
        ASSERT_EQ(simulated[i], watched[i]) << "frame " << i;
    size_t puffs = 0;
    for (size_t i = 1; i < watched.size(); ++i)
        puffs += watched[i].presentation != watched[i - 1].presentation ? 1 : 0;
    EXPECT_GE(puffs, 8u) << "the strides puff dust";
}

}  // namespace
}  // namespace mf
