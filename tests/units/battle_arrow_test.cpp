// Arrows: the flight time and the arc, homing on a moving target, and targets that vanish or change
// side in flight.

#include "army/battle_fixture.hpp"
#include "platform/trail.hpp"
#include "state/common.hpp"
#include "units/arrow_controller.hpp"
#include "units/units_fixture.hpp"

namespace mf::test {
namespace {

// Checks arrows by running the engine in small steps and reading back position, target health and
// the landed state. Shoot builds an arrow from its template and fires it through its controller;
// Step then advances the game, and the tests move, destroy or convert the target between steps.
// These tests share the fixture's engine, while the last one builds a fresh engine twice through
// Flight, watched and simulated, and compares the two recordings. The reference Shoot returns does
// not keep the arrow alive, so a test that may outlast it holds a Ref as well.
class Arrows : public BattleTest {
protected:
    // An allied archer's arrow, fired from `from` at `target`.
    ArrowController& Shoot(glm::vec3 from, Entity& target, float damage) {
        GameObject& arrow = engine.Instantiate(ArrowTemplate(), from, glm::quat(1.f, 0.f, 0.f, 0.f));
        ArrowController& controller = *arrow.GetComponent<ArrowController>();
        controller.Fire(target, damage, ParticlesEnum::Hit1, true);
        return controller;
    }
    // One fixed step.
    void Step() {
        const uint64_t steps = engine.time().fixedStepCount();
        // A 60 Hz frame is shorter than the 0.02 s fixed step, so a single tick may run no fixed
        // step; ticking until the counter changes makes sure that one has run.
        while (engine.time().fixedStepCount() == steps)
            engine.Tick(kFrame);
    }
    float Health(Entity& e) { return e.warClass->health; }
};

TEST_F(Arrows, AnArrowAtFullRangeFliesForPointEightSecondsPeakingHalfway) {
    // The ground distance is 6.6 - 5 = 1.6, which at 0.5 s per unit gives the 0.8 s flight and a
    // top at 0.4 s.
    Entity& target = Enemy(0.f, 6.6f);
    const float full = Health(target);
    ArrowController& arrow = Shoot({0.f, 0.1f, 5.f}, target, 3.f);
    Ref<ArrowController> ref(arrow);
    const double fired = engine.time().time();

    float peak = -1.f;
    double peakAt = 0.0, hitAt = -1.0;
    // The Ref is tested first, so a removed arrow is not asked whether it fell. The 2.0 s limit
    // ends the loop for an arrow that does not land.
    while (ref && !arrow.fell() && engine.time().time() - fired < 2.0) {
        Step();
        const float y = arrow.transform().position().y;
        // The strict comparison keeps the earliest step at the greatest height, so a later equal
        // height does not shift peakAt.
        if (y > peak) {
            peak = y;
            peakAt = engine.time().time() - fired;
        }
        // The negative start value means "no hit yet", so only the first loss of health sets the
        // time.
        if (hitAt < 0.0 && Health(target) < full) hitAt = engine.time().time() - fired;
    }
    // The arc rises 0.3 above the launch height of 0.1. Halfway is 0.4 s, a whole 20 fixed steps,
    // so a step can fall on the top itself.
    EXPECT_NEAR(peak, 0.1f + 0.3f, 1e-4f);
    EXPECT_NEAR(peakAt, 0.4, 0.021);
    // The hit is found at the start of the step after arrival, and read at the end of a 60 Hz frame.
    EXPECT_NEAR(hitAt, 0.8, 0.04) << "0.5 s per unit of ground distance";
    EXPECT_FLOAT_EQ(Health(target), full - 3.f);
    EXPECT_TRUE(arrow.fell()) << "the arrow lands in the step of its hit";
    EXPECT_NEAR(arrow.transform().position().y, 0.1f, 3e-3f) << "it comes down to its launch height";
}

TEST_F(Arrows, AnArrowFollowsATargetThatWalksAway) {
    Entity& target = Enemy(0.f, 6.f);
    const float full = Health(target);
    ArrowController& arrow = Shoot({0.f, 0.1f, 5.f}, target, 2.f);
    // Ten moves of 0.03 carry the target 0.3 sideways in about 0.2 s. The flight over one unit
    // takes about 0.5 s, so the target stands still again before the arrow arrives.
    for (int i = 0; i < 10; ++i) {
        Step();
        target.transform().SetPosition(target.transform().position() + glm::vec3(0.03f, 0.f, 0.f));
    }
    const glm::vec3 last = target.transform().position();
    // The loop ends in the step of the hit, so the arrow's position is read where it struck.
    for (int i = 0; i < 60 && Health(target) == full; ++i)
        Step();
    EXPECT_FLOAT_EQ(Health(target), full - 2.f);
    // The tolerance is a tenth of the 0.3 walked, so an arrow that kept to the target's first
    // place, x = 0, would fail here.
    EXPECT_NEAR(arrow.transform().position().x, last.x, 0.03f);
    EXPECT_NEAR(arrow.transform().position().z, last.z, 0.03f);
}

TEST_F(Arrows, ATargetDestroyedInFlightLeavesTheArrowToLandWhereItLastStood) {
    Entity& target = Enemy(0.f, 6.f);
    ArrowController& arrow = Shoot({0.f, 0.1f, 5.f}, target, 2.f);
    Ref<ArrowController> ref(arrow);
    for (int i = 0; i < 5; ++i)
        Step();
    // Copied before the Destroy, because the target must not be read afterwards.
    const glm::vec3 last = target.transform().position();
    engine.Destroy(target.gameObject());
    for (int i = 0; i < 60 && !arrow.fell(); ++i)
        Step();
    ASSERT_TRUE(arrow.fell());
    EXPECT_LT(Common::Distance2D(arrow.transform().position(), last), 0.03f);
    for (MeshRenderer* r : arrow.gameObject().GetComponentsInChildren<MeshRenderer>(true))
        EXPECT_FALSE(r->visible());
    // The trail fades, takes its object with it, and the arrow follows.
    ASSERT_TRUE(RunUntil([&] { return !ref; }, 120));
}

TEST_F(Arrows, ATargetThatJoinedTheArchersSideIsNotHurt) {
    Entity& target = Enemy(0.f, 6.f);
    const float full = Health(target);
    ArrowController& arrow = Shoot({0.f, 0.1f, 5.f}, target, 2.f);
    for (int i = 0; i < 5; ++i)
        Step();
    target.isAlly = true;  // revived as an ally meanwhile
    for (int i = 0; i < 60 && !arrow.fell(); ++i)
        Step();
    EXPECT_TRUE(arrow.fell());
    EXPECT_FLOAT_EQ(Health(target), full);
    // The arrow has also let go of the target, though the entity itself still exists.
    EXPECT_FALSE(arrow.target());
}

TEST_F(Arrows, TwoArrowsAtOneTargetEachDealTheirDamage) {
    Entity& target = Enemy(0.f, 6.f);
    const float full = Health(target);
    // The flights differ: this arrow covers about 1.02 units in 0.51 s, the next about 0.85 in
    // 0.43 s. The one fired second therefore lands first, and both damages must still add up to
    // 3.5.
    Shoot({0.2f, 0.1f, 5.f}, target, 2.f);
    Shoot({-0.3f, 0.1f, 5.2f}, target, 1.5f);
    for (int i = 0; i < 60; ++i)
        Step();
    EXPECT_FLOAT_EQ(Health(target), full - 3.5f);
}

TEST_F(Arrows, AnArcherInAFightShootsArrowsInItsSideColour) {
    StartLevel({{2, 0, "archer"}});
    SettleFormation();
    const glm::vec3 a = AllyAt(2, 0).transform().position();
    // At 0.9 the enemy is inside the aggro distance of 1.0 and already within the archer's stop
    // range of 1.2, so the archer can shoot without walking.
    Entity& enemy = Enemy(a.x, a.z + 0.9f);
    const float full = Health(enemy);
    Frames(2);
    std::vector<ArrowController*> arrows;
    for (const auto& o : engine.objects())
        if (o->alive())
            if (auto* c = o->GetComponent<ArrowController>()) arrows.push_back(c);
    // Has to stop the test on failure, since arrows[0] is read next.
    ASSERT_EQ(arrows.size(), 1u);
    const MeshRenderer* paint = arrows[0]->gameObject().GetComponentInChildren<MeshRenderer>(true);
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->color, Entity::allyColor);
    ASSERT_TRUE(RunUntil([&] { return Health(enemy) < full; }, 60));
    EXPECT_FLOAT_EQ(Health(enemy), full - AllyAt(2, 0).warClass->damage);
}

// What an arrow leaves for the game, step by step: where it is, the health of its target, the objects.
struct ArrowStep {
    glm::vec3 position;
    float health;
    // The object count shows in which frame something was created or removed, which position and
    // health would not tell.
    size_t objects;
    // Compares the floats exactly, so two flights are equal only if no frame differs even by
    // rounding.
    bool operator==(const ArrowStep&) const = default;
};

// An arrow at an enemy that sidesteps during the flight, until its trail has taken it away.
std::vector<ArrowStep> Flight(bool simulate) {
    EngineConfig config;
    // Both runs use the same seed, which leaves the simulate flag as their only difference in
    // configuration.
    config.seed = 7;
    config.simulate = simulate;
    Engine engine(config);
    const Engine::Scope scope(engine);
    testing::BuildBattleTables(engine);
    const float frame = 1.f / 60.f;
    engine.Tick(frame);
    GameObject& body = engine.Instantiate(SoldierTemplate());
    body.transform().SetPosition({0.f, 0.f, 6.f});
    Entity& target = *body.GetComponent<Entity>();
    target.CustomInit({{"type", "human"}});
    GameObject& shot = engine.Instantiate(ArrowTemplate(), {0.f, 0.1f, 5.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    shot.GetComponent<ArrowController>()->Fire(target, 2.f, ParticlesEnum::Hit1, true);
    const Ref<GameObject> arrow(shot);
    std::vector<ArrowStep> steps;
    for (int i = 0; i < 240 && arrow; ++i) {
        // Twenty frames of 0.02 move the target 0.4 sideways in a third of a second, before a
        // flight of at least 0.5 s can end.
        if (i < 20) body.transform().SetPosition(body.transform().position() + glm::vec3(0.02f, 0.f, 0.f));
        engine.Tick(frame);
        // The tick may have removed the arrow, so the Ref is tested again; the last entry then
        // holds -1 in place of a position.
        steps.push_back({arrow ? arrow->transform().position() : glm::vec3(-1.f), target.warClass->health,
                         engine.objects().size()});
    }
    return steps;
}

TEST(ArrowSimulate, ASimulatedArrowFliesHitsAndGoesOnTheStepsOfAWatchedOne) {
    LogCapture quiet;
    const std::vector<ArrowStep> watched = Flight(false);
    // Calling front() or back() on an empty vector is undefined, so the test must stop here if
    // nothing was recorded.
    ASSERT_FALSE(watched.empty());
    EXPECT_LT(watched.back().health, watched.front().health) << "the arrow never hit";
    // Flight gives up after 240 frames, so a shorter record means that the arrow was removed.
    EXPECT_LT(watched.size(), 240u) << "the arrow never went";
    EXPECT_EQ(Flight(true), watched);
}

}  // namespace
}  // namespace mf::test
