// The soldier's mover: the eased walk back to a formation place, the snap onto a goal, the height that
// never changes, the nearest search, and the chase distances of the two fighting classes.

#include "army/battle_fixture.hpp"
#include "units/animation_controller.hpp"
#include "units/path_finder.hpp"

namespace mf::test {
namespace {

// A bare soldier (never initialised as either side) walked by hand every fixed step.
class Walker : public Behaviour {
public:
    // Not owned: the fixture sets it to the mover on the same object right after adding this
    // component.
    PathFinder* pathFinder = nullptr;
    glm::vec3 destination{0.f};
    bool eased = true;
    // Off at first, so the body stays put until a test has set a destination.
    bool walking = false;
    // Moving here and not once per frame ties the distance walked to the fixed step, which is what
    // the fixture's Step measures.
    void FixedUpdate() override {
        if (!walking) return;
        if (eased)
            pathFinder->LerpMoveTo(destination);
        else
            pathFinder->MoveTo(destination);
    }
};

class PathFinderTest : public ::testing::Test {
protected:
    // The animation controller gets its animator before the mover is given that controller. The
    // 0.5 is the plain walking speed in units per second, the one MoveTo uses in the tests below.
    PathFinderTest() {
        GameObject& body = engine.Instantiate(SoldierTemplate());
        pathFinder = body.GetComponent<PathFinder>();
        animator = body.GetComponent<Animator>();
        body.GetComponent<AnimationController>()->Init(animator, body.GetComponent<Entity>());
        pathFinder->Init(body.GetComponent<AnimationController>(), 0.5f);
        walker = &body.AddComponent<Walker>();
        walker->pathFinder = pathFinder;
    }
    // One fixed step, and how far it went on the ground plane.
    float Step() {
        const glm::vec3 before = pathFinder->transform().position();
        const uint64_t steps = engine.time().fixedStepCount();
        while (engine.time().fixedStepCount() == steps)
            engine.Tick(1.f / 60.f);
        // Height is left out, so only movement on the ground counts as distance walked.
        return glm::length(glm::vec2(pathFinder->transform().position().x - before.x,
                                     pathFinder->transform().position().z - before.z));
    }
    void Place(glm::vec3 p) { pathFinder->transform().SetPosition(p); }

    Engine engine;
    // Declared after the engine, so it is destroyed before it; swapping the two would leave the
    // scope referring to a dead engine.
    Engine::Scope scope{engine};
    PathFinder* pathFinder = nullptr;
    Animator* animator = nullptr;
    Walker* walker = nullptr;
};

TEST_F(PathFinderTest, TheEasedWalkHurriesFromAfarAndSlowsOnArrival) {
    struct Case {
        float distance;
        float speed;
    };
    // The expected speeds fit 1 + 0.5 × distance with a ceiling of 3: 0.2 gives 1.1, 1 gives 1.5,
    // 4 gives exactly 3, and 10 would give 6 but is held at 3.
    for (const Case c : {Case{10.f, 3.f}, Case{4.f, 3.f}, Case{1.f, 1.5f}, Case{0.2f, 1.1f}}) {
        Place({0.f, 0.f, 0.f});
        walker->destination = {0.f, 0.f, c.distance};
        walker->walking = true;
        const float moved = Step();
        // Distance over step time gives the speed: from 1 unit away the body moves 0.03 in 0.02 s,
        // which is 1.5.
        EXPECT_NEAR(moved / engine.time().fixedDeltaTime(), c.speed, 1e-3f) << "from " << c.distance;
        EXPECT_FLOAT_EQ(animator->GetFloat("MoveSpeed"), moved / engine.time().fixedDeltaTime())
            << "the animation is told the speed asked for";
    }
}

TEST_F(PathFinderTest, AStepEndingJustShortOfTheGoalSnapsOntoIt) {
    walker->eased = false;  // 0.5 per second: 0.01 per fixed step
    struct Case {
        float start;  // distance to the goal before the step
        bool snaps;
    };
    // What counts is the distance left after the 0.01 step. From 0.0199 there is 0.0099 left and
    // the body snaps; from 0.0201 there is 0.0101 left and it stays at 0.01.
    for (const Case c : {Case{0.0199f, true}, Case{0.0201f, false}, Case{0.025f, false}}) {
        Place({0.f, 0.f, 0.f});
        walker->destination = {0.f, 0.f, c.start};
        walker->walking = true;
        Step();
        const float z = pathFinder->transform().position().z;
        if (c.snaps)
            EXPECT_EQ(z, c.start) << c.start;
        else
            EXPECT_NEAR(z, 0.01f, 1e-6f) << c.start;
    }
}

TEST_F(PathFinderTest, TheHeightOfTheGoalIsIgnored) {
    Place({0.f, 0.25f, 0.f});
    walker->destination = {0.f, 3.f, 2.f};
    walker->walking = true;
    // Even at 1 unit per second the 2 units take 100 steps, so 200 leave ample time to arrive and
    // then stand on the goal.
    for (int i = 0; i < 200; ++i)
        Step();
    EXPECT_FLOAT_EQ(pathFinder->transform().position().y, 0.25f);
    EXPECT_FLOAT_EQ(pathFinder->transform().position().z, 2.f);
}

TEST_F(PathFinderTest, StandingOnTheGoalLeavesTheWalkingSpeedAlone) {
    Place({0.3f, 0.f, 1.f});
    // A marker that the eased walk would not write, as its speeds above are all over 1; finding it
    // unchanged shows that no speed was written.
    animator->SetFloat("MoveSpeed", 0.42f);
    walker->destination = {0.3f, 0.f, 1.f};
    walker->walking = true;
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_FLOAT_EQ(animator->GetFloat("MoveSpeed"), 0.42f);
    EXPECT_EQ(pathFinder->transform().position(), glm::vec3(0.3f, 0.f, 1.f));
}

TEST_F(PathFinderTest, TheWalkingSpeedIsToldAgainAfterAnyoneElseChangedIt) {
    // A steady walk asks the same speed every step, which need not be written again while the animator
    // holds it; whatever changed it in between must not stick.
    walker->eased = false;
    AnimationController& controller = *pathFinder->gameObject().GetComponent<AnimationController>();
    Entity* const entity = pathFinder->gameObject().GetComponent<Entity>();
    struct Case {
        const char* what;
        // Runs just before a step and returns the animator to check, which need not be the
        // fixture's own.
        std::function<Animator*()> disturb;  // the animator the walker's speed must end up in
    };
    // The order matters: the last case gives back the first animator, which only means something
    // after the case before it has put another in its place.
    const Case cases[] = {
        {"left alone", [&] { return animator; }},
        {"stopped by hand", [&] { return animator->SetFloat("MoveSpeed", 0.f), animator; }},
        {"given a new animator",
         [&] {
             // The fixture's animator member still names the first one, so the new animator has to
             // be returned for the check to look in the right place.
             Animator* fresh = &pathFinder->gameObject().AddComponent<Animator>();
             controller.Init(fresh, entity);
             return fresh;
         }},
        {"given back its first, stopped meanwhile",
         [&] {
             // The speed asked for is still 0.5, as it was when this animator was last in use.
             // Remembering only the last speed would skip the write and leave it at 0.
             animator->SetFloat("MoveSpeed", 0.f);
             controller.Init(animator, entity);
             return animator;
         }},
    };
    Place({0.f, 0.f, 0.f});
    // Far enough that the few steps of 0.01 never reach it, so arrival cannot change the speed.
    walker->destination = {0.f, 0.f, 100.f};
    walker->walking = true;
    // The speed is told once before the cases begin, so each of them starts from a walk already
    // under way.
    Step();
    for (const Case& c : cases) {
        Animator* const told = c.disturb();
        Step();
        EXPECT_FLOAT_EQ(told->GetFloat("MoveSpeed"), 0.5f) << c.what;
    }
}

TEST_F(PathFinderTest, NearestKeepsTheFirstOfEqualsAndSkipsDestroyedEntries) {
    auto soldierAt = [&](glm::vec3 p) {
        GameObject& o = engine.Instantiate(SoldierTemplate());
        o.transform().SetPosition(p);
        return Ref<Entity>(o.GetComponent<Entity>());
    };
    Place({0.f, 0.f, 0.f});
    // At 0.1 this is the nearest of the four, so it would win the search if destroyed entries were
    // still counted.
    Ref<Entity> gone = soldierAt({0.f, 0.f, 0.1f});
    Ref<Entity> a = soldierAt({1.f, 0.f, 0.f});
    Ref<Entity> b = soldierAt({0.f, 0.f, -1.f});
    Ref<Entity> far = soldierAt({0.f, 0.f, 3.f});
    engine.Destroy(gone->gameObject());
    // The farthest live soldier comes before the two at distance 1, so a must replace it, and b,
    // equally near, must not replace a.
    const std::vector<Ref<Entity>> list = {gone, far, a, b};
    EXPECT_EQ(pathFinder->GetNearest(list), a.get());
    EXPECT_EQ(pathFinder->GetNearest({}), nullptr);
    EXPECT_FLOAT_EQ(pathFinder->DistanceFrom(far.get()), 3.f);
    // -1 stands for "no distance". It is below every range, so a caller has to rule it out before
    // testing for nearness.
    EXPECT_EQ(pathFinder->DistanceFrom(gone.get()), -1.f);
    EXPECT_EQ(pathFinder->DistanceFrom(nullptr), -1.f);
}

// Two soldiers of one class close in on each other until both stand within their stop range; blows
// fall from below the attack range, while they are still closing in.
struct ChaseCase {
    const char* warClass;
    float stop;
    float attack;
};

class ChaseRanges : public BattleTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(ChaseRanges, EachClassClosesInToItsStopRangeAndStrikesFromBelowItsAttackRange) {
    const ChaseCase c = GetParam();
    StartLevel({{2, 0, c.warClass}});
    SettleFormation();
    Entity& ally = AllyAt(2, 0);
    const glm::vec3 a = ally.transform().position();
    // Just under the aggro distance of 1.0, so the fight starts within one frame.
    Entity& enemy = Enemy(a.x, a.z + 0.99f, Record(c.warClass, 1));
    Frames(1);
    ASSERT_TRUE(fight().isFighting);
    // Pulled apart: both walk back towards each other.
    enemy.transform().SetPosition({a.x, 0.f, a.z + 2.5f});

    std::vector<float> blowDistances;
    // Read before the loop, so a blow struck before the two were pulled apart is not counted.
    double allyLast = ally.lastAttackTime(), enemyLast = enemy.lastAttackTime();
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        // Measured after the frame has run, so blows by both soldiers in one frame are recorded at
        // the same distance.
        const float d = ally.DistanceFrom(enemy);
        if (ally.lastAttackTime() != allyLast) blowDistances.push_back(d);
        if (enemy.lastAttackTime() != enemyLast) blowDistances.push_back(d);
        allyLast = ally.lastAttackTime();
        enemyLast = enemy.lastAttackTime();
    }
    const float d = ally.DistanceFrom(enemy);
    EXPECT_LE(d, c.stop);
    // Leaves room for a small overshoot only: two warriors must end between 0.279 and 0.3 apart.
    EXPECT_GT(d, c.stop - 0.021f) << "each stops as soon as it is within the stop range";
    // Has to stop the test on failure, since the largest element of an empty list is dereferenced
    // below.
    ASSERT_FALSE(blowDistances.empty());
    for (float bd : blowDistances)
        EXPECT_LT(bd, c.attack);
    // For warriors at least one blow must fall beyond 0.31, while the loop above holds them all
    // below 0.4; striking only after stopping would fail here.
    EXPECT_GT(*std::max_element(blowDistances.begin(), blowDistances.end()), c.stop + 0.01f)
        << "the first blows fall while the two still close in";
    EXPECT_TRUE(ally.isAttacking());
}

// The attack range exceeds the stop range in both cases, which the early blows depend on. The
// class name becomes part of the test's name, so it must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Classes, ChaseRanges,
                         ::testing::Values(ChaseCase{"warrior", 0.3f, 0.4f}, ChaseCase{"archer", 1.2f, 1.6f}),
                         [](const auto& info) { return std::string(info.param.warClass); });

}  // namespace
}  // namespace mf::test
