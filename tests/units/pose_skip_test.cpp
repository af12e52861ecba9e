// A soldier's pose writes only the bones whose angles changed or that something else moved. Its twin,
// whose bones another owner watches first, falls back to writing every bone every frame: through every
// clip, walking, standing and falling, with bones moved by others now and then, both must hold the
// very same bits on every frame.

#include <cstring>
#include <random>
#include <vector>

#include "content/unit_templates.hpp"
#include "units/animation_controller.hpp"
#include "units/soldier_pose.hpp"
#include "units_fixture.hpp"

namespace mf::testing {
namespace {

const std::span<const char* const> kBones = SoldierPose::BonePaths();

template <typename T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(UnitsTest, APoseThatSkipsBonesLeavesThemAsWritingEveryBoneEveryFrameDoes) {
    GameObject& skipping = engine.Instantiate(SoldierTemplate());
    GameObject& writing = engine.Instantiate(SoldierTemplate());
    uint32_t held = 0;
    for (const char* path : kBones)
        ASSERT_TRUE(writing.transform().Find(path)->Watch(&held, 1u)) << path;
    for (GameObject* body : {&skipping, &writing}) {
        body->GetComponent<Entity>()->SetEnabled(false);
        body->GetComponent<AnimationController>()->SetEnabled(false);
    }
    // Both soldiers get the same orders and the same knocks from outside.
    const auto both = [&](auto&& order) {
        for (GameObject* body : {&skipping, &writing})
            order(*body->GetComponent<Animator>());
    };
    std::mt19937 random(11);
    std::uniform_int_distribution<int> knock(0, 11), bone(0, static_cast<int>(kBones.size()) - 1);
    std::uniform_real_distribution<float> angle(-90.f, 90.f);
    const auto Knock = [&] {
        const int kind = knock(random);
        const char* path = kBones[bone(random)];
        const glm::vec3 v(angle(random), angle(random), angle(random));
        for (GameObject* body : {&skipping, &writing}) {
            Transform& t = *body->transform().Find(path);
            if (kind == 0) t.SetLocalEulerAngles(v);
            if (kind == 1) t.SetLocalRotation(Euler(v));
            if (kind == 2) t.SetLocalPosition(t.localPosition() + v * 1e-3f);
            if (kind == 3) t.SetLocalEulerAngles(glm::vec3(0.f));
        }
    };
    int frame = 0;
    const auto Run = [&](int frames) {
        for (int i = 0; i < frames; ++i, ++frame) {
            Knock();
            Frames(1);
            for (const char* path : kBones) {
                const Transform& a = *skipping.transform().Find(path);
                const Transform& b = *writing.transform().Find(path);
                ASSERT_TRUE(Same(a.localRotation(), b.localRotation())) << path << " at frame " << frame;
                ASSERT_TRUE(Same(a.localPosition(), b.localPosition())) << path << " at frame " << frame;
            }
        }
    };
    Run(5);
    uint32_t probe = 0;
    EXPECT_FALSE(skipping.transform().Find(kBones[2])->Watch(&probe, 1u)) << "the pose watches its bones";
    const auto Play = [&](const char* state, WarClassEnum warClass = WarClassEnum::Warrior) {
        both([&](Animator& a) {
            a.controller = std::make_shared<AnimatorController>(*ClassAnimation(warClass));
            a.Play(state);
        });
    };
    both([](Animator& a) { a.SetFloat("MoveSpeed", 1.f); });
    Run(40);
    Play("Attack");
    Run(40);  // the strike ends and the stride takes over
    both([](Animator& a) { a.SetFloat("MoveSpeed", 0.f); });
    Play("KnockBack");
    Run(25);
    Play("Attack", WarClassEnum::Archer);
    Run(35);
    for (const char* state : {"Victory1", "Dance1", "Dance2", "Dance3", "Fast Run"})
        Play(state), Run(30);
    both([](Animator& a) { a.SetBool("Dead", true); });
    Run(40);
}

TEST_F(UnitsTest, APoseGoneLeavesItsBonesFreeForAnotherOwner) {
    GameObject& body = engine.Instantiate(SoldierTemplate());
    Frames(2);
    Transform& thigh = *body.transform().Find(kBones[2]);
    uint32_t probe = 0;
    ASSERT_FALSE(thigh.Watch(&probe, 1u));
    engine.Destroy(*body.GetComponent<SoldierPose>());
    Frames(1);
    thigh.SetLocalEulerAngles({5.f, 0.f, 0.f});  // would write into the pose's freed memory if still watched
    EXPECT_TRUE(thigh.Watch(&probe, 1u));
}

// A pose reads what the playing state is once a play; a controller put in without a new play, or
// another state played, must still pose as a soldier that had it from the start.
TEST_F(UnitsTest, APoseFollowsTheControllerAndThePlayItHasNow) {
    const auto Soldier = [&](WarClassEnum warClass) -> GameObject& {
        GameObject& body = engine.Instantiate(SoldierTemplate());
        body.GetComponent<Entity>()->SetEnabled(false);
        body.GetComponent<AnimationController>()->SetEnabled(false);
        body.GetComponent<Animator>()->controller = ClassAnimation(warClass);
        return body;
    };
    const auto ExpectSamePose = [&](const GameObject& x, const GameObject& y, const char* when) {
        for (const char* path : kBones)
            EXPECT_TRUE(
                Same(x.transform().Find(path)->localRotation(), y.transform().Find(path)->localRotation()))
                << path << " " << when;
    };
    GameObject& changed = Soldier(WarClassEnum::Archer);
    GameObject& warrior = Soldier(WarClassEnum::Warrior);
    Animator& animator = *changed.GetComponent<Animator>();
    animator.Play("Attack");
    warrior.GetComponent<Animator>()->Play("Attack");
    Frames(3);
    animator.controller = ClassAnimation(WarClassEnum::Warrior);
    Frames(2);
    ExpectSamePose(changed, warrior, "after the controller changed mid-strike");
    Frames(60);
    for (const char* state : {"Dance1", "Dance2", "Attack"}) {
        GameObject& late = Soldier(WarClassEnum::Warrior);
        Frames(1);
        animator.Play(state);
        late.GetComponent<Animator>()->Play(state);
        Frames(4);
        ExpectSamePose(changed, late, state);
    }
}

}  // namespace
}  // namespace mf::testing
