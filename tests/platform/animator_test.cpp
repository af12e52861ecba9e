// An animator's parameters read the same by name and by handle, and its playing state is looked up in
// whatever controller it has now: a swapped or edited clip set is never read through an old answer.

#include <gtest/gtest.h>

#include <memory>

#include "platform/animator.hpp"

namespace mf {
namespace {

std::shared_ptr<AnimatorController> Clips(float attackLength, bool attackLoops) {
    auto c = std::make_shared<AnimatorController>();
    c->states = {{"Run", 1.f, true, "run"}, {"Attack", attackLength, attackLoops, "cut"}};
    return c;
}

TEST(Animator, HandlesReadTheParameterTheyNameThroughLaterChanges) {
    Animator a;
    a.SetFloat("MoveSpeed", 0.5f);
    a.SetBool("Dead", false);
    const int move = a.FloatHandle("MoveSpeed"), dead = a.BoolHandle("Dead");
    // Parameters added after a handle was taken must not move it.
    for (int i = 0; i < 20; ++i) {
        a.SetFloat("Extra" + std::to_string(i), static_cast<float>(i));
        a.SetBool("Flag" + std::to_string(i), true);
    }
    a.SetFloat("MoveSpeed", 2.f);
    a.SetBool("Dead", true);
    EXPECT_EQ(a.GetFloat(move), 2.f);
    EXPECT_TRUE(a.GetBool(dead));
    EXPECT_EQ(a.GetFloat("Extra7"), 7.f);
    EXPECT_EQ(a.GetFloat(a.FloatHandle("Extra7")), 7.f);
    // A float and a bool of one name are two parameters.
    a.SetBool("MoveSpeed", false);
    EXPECT_EQ(a.GetFloat(move), 2.f);
    EXPECT_FALSE(a.GetBool("MoveSpeed"));
    // Unknown names give no handle and read as nothing.
    EXPECT_EQ(a.FloatHandle("Nope"), -1);
    EXPECT_EQ(a.BoolHandle("Nope"), -1);
    EXPECT_EQ(a.GetFloat(-1), 0.f);
    EXPECT_FALSE(a.GetBool(-1));
    EXPECT_FALSE(a.GetBool("Nope"));
}

TEST(Animator, ThePlayingStateIsReadFromTheControllerItHasNow) {
    Animator a;
    a.controller = Clips(2.f, false);
    a.Play("Attack");
    a.Advance(1.f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
    ASSERT_NE(a.currentStateInfo(), nullptr);
    EXPECT_EQ(a.currentStateInfo()->clip, "cut");

    // An override with a shorter, looping attack: the next step uses its length.
    a.controller = Clips(0.5f, true);
    a.Advance(0.f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 2.f);

    // The same clip set edited in place: the state is found where it is now, or not at all.
    a.controller->states.insert(a.controller->states.begin(), {"Idle", 4.f, true, "idle"});
    EXPECT_EQ(a.currentStateInfo(), &a.controller->states[2]);
    a.controller->states[2].name = "Strike";
    EXPECT_EQ(a.currentStateInfo(), nullptr);
    a.Advance(1.f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 2.f) << "an unknown state runs on at length 1";

    a.Play("Run");
    EXPECT_EQ(a.currentStateInfo()->clip, "run");
    a.controller.reset();
    EXPECT_EQ(a.currentStateInfo(), nullptr);
}

TEST(Animator, TheClockRunsAtItsSpeedAndAOneShotHoldsAtItsEnd) {
    struct Case {
        bool loops;
        float speed;
        int frames;
        float normalized;
    };
    // 2 s attacks at 1/4 s a frame.
    const Case cases[] = {
        {false, 1.f, 4, 0.5f}, {false, 1.f, 12, 1.f}, {true, 1.f, 12, 1.5f}, {true, 2.f, 4, 1.f}};
    for (const Case& c : cases) {
        Animator a;
        a.controller = Clips(2.f, c.loops);
        a.speed = c.speed;
        a.Play("Attack");
        EXPECT_EQ(a.normalizedTime(), 0.f);
        for (int i = 0; i < c.frames; ++i)
            a.Advance(0.25f);
        EXPECT_FLOAT_EQ(a.stateTime(), 0.25f * c.speed * static_cast<float>(c.frames));
        EXPECT_FLOAT_EQ(a.normalizedTime(), c.normalized) << "loops " << c.loops << " speed " << c.speed;
        a.Play("Run");
        EXPECT_EQ(a.normalizedTime(), 0.f) << "a new state starts its clock again";
    }
}

}  // namespace
}  // namespace mf
