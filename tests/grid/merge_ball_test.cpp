// The merge ball: its hop in a half circle to the survivor, homing on a moving
// target, the burst on arrival, riding along with the survivor and its removal.

#include <gtest/gtest.h>

#include "grid/grid_fixture.hpp"
#include "grid/merge_ball.hpp"
#include "platform/particles.hpp"
#include "platform/render.hpp"
#include "platform/trail.hpp"

namespace mf::testing {
namespace {

class Ball : public GridScene {
protected:
    void SetUp() override { BuildScene(); }

    // A standing enemy as the target: it does not move by itself.
    Entity& Target(glm::vec3 at) {
        GameObject& body = engine.Instantiate(SoldierTemplate(), &FightManager::instance->transform());
        body.transform().SetPosition(at);
        Entity& e = *body.GetComponent<Entity>();
        e.CustomInit(Card("warrior", 1));
        return e;
    }
    MergeBall& Fire(glm::vec3 from, Entity& target) {
        GameObject& object = engine.Instantiate(MergeBallTemplate());
        object.transform().SetPosition(from);
        MergeBall& ball = *object.GetComponent<MergeBall>();
        ball.Fire(target, ParticlesEnum::Merged1);
        return ball;
    }
    int ParticleObjects() const {
        int n = 0;
        for (const auto& o : engine.objects())
            if (o->alive() && o->GetComponent<ParticleSystem>()) ++n;
        return n;
    }
};

TEST_F(Ball, HopsTwoUnitsInAFifthOfASecondPeakingHalfway) {
    Entity& target = Target({2.f, 0.f, 0.f});
    MergeBall& ball = Fire({0.f, 0.1f, 0.f}, target);
    const int particlesBefore = ParticleObjects();
    float peak = 0.f, peakX = 0.f;
    double arrivedAt = -1.0;
    const double t0 = engine.time().time();
    for (int i = 0; i < 60 && arrivedAt < 0; ++i) {
        engine.Tick(kFrame);
        const glm::vec3 p = ball.transform().position();
        if (p.y > peak) {
            peak = p.y;
            peakX = p.x;
        }
        if (ball.arrived()) arrivedAt = engine.time().time() - t0;
    }
    ASSERT_GE(arrivedAt, 0.0);
    // About a fifth of a second: part of each straight step goes into the height
    // the arc replaces.
    EXPECT_GE(arrivedAt, 0.2 - 1e-6);
    EXPECT_LE(arrivedAt, 0.3);
    EXPECT_NEAR(peak, 0.1f + 0.4f, 0.01f);
    EXPECT_NEAR(peakX, 1.f, 0.1f);
    EXPECT_FLOAT_EQ(ball.baseY(), 0.1f);
    // The burst at the target, the trail stops, the ball rides with the survivor.
    EXPECT_GT(ParticleObjects(), particlesBefore);
    EXPECT_FALSE(ball.gameObject().GetComponent<TrailRenderer>()->emitting);
    EXPECT_EQ(ball.transform().parent(), &target.transform());
    const bool played = [&] {
        for (const auto& p : static_cast<RecordingAudio&>(engine.audio()).played)
            if (p.clip == "Entity/Merge") return true;
        return false;
    }();
    EXPECT_TRUE(played);
}

TEST_F(Ball, RidesWithTheSurvivorAndDisappearsFiveSecondsAfterArriving) {
    Entity& target = Target({0.5f, 0.f, 0.f});
    MergeBall& ball = Fire({0.f, 0.f, 0.f}, target);
    Ref<GameObject> object(ball.gameObject());
    const MeshRenderer& sphere = *ball.gameObject().GetComponent<MeshRenderer>();
    const ParticleSystem& glow = *ball.gameObject().GetComponentInChildren<ParticleSystem>(true);
    engine.Tick(kFrame);
    EXPECT_TRUE(sphere.visible() && glow.isPlaying()) << "it glows on its way";
    for (int i = 0; i < 30 && !ball.arrived(); ++i)
        engine.Tick(kFrame);
    ASSERT_TRUE(ball.arrived());
    // Spent on arrival: only the fading trail and sparks stay with the survivor, no ball stuck on it.
    EXPECT_FALSE(sphere.visible());
    EXPECT_FALSE(glow.isPlaying());
    const glm::vec3 before = ball.transform().position();
    target.transform().SetPosition(target.transform().position() + glm::vec3(1.f, 0.f, 0.f));
    // 4.83 s.
    EXPECT_NEAR(ball.transform().position().x, before.x + 1.f, 1e-4f);
    Frames(60 * 4 + 50);
    EXPECT_TRUE(object);
    Frames(20);
    EXPECT_FALSE(object);
}

TEST_F(Ball, HomesOnAMovingTargetAndStaysLowWhileItIsFartherThanAtTheStart) {
    Entity& target = Target({1.f, 0.f, 0.f});
    MergeBall& ball = Fire({0.f, 0.f, 0.f}, target);
    // The target runs away faster than the ball can follow for a while.
    for (int i = 0; i < 10; ++i) {
        target.transform().SetPosition(target.transform().position() + glm::vec3(0.f, 0.f, 0.3f));
        engine.Tick(kFrame);
        const float d =
            glm::length(glm::vec2(ball.transform().position().x - target.transform().position().x,
                                  ball.transform().position().z - target.transform().position().z));
        if (d >= 1.f) {
            EXPECT_FLOAT_EQ(ball.transform().position().y, 0.f) << i;
        }
    }
    for (int i = 0; i < 120 && !ball.arrived(); ++i)
        engine.Tick(kFrame);
    EXPECT_TRUE(ball.arrived());
    EXPECT_EQ(ball.transform().parent(), &target.transform());
}

TEST_F(Ball, FiredFromAboveItsTargetArrivesAtOnceWithoutAnArc) {
    Entity& target = Target({0.f, 0.f, 0.f});
    MergeBall& ball = Fire({0.f, 0.3f, 0.f}, target);
    engine.Tick(kFrame);
    EXPECT_TRUE(ball.arrived());
    const glm::vec3 p = ball.transform().position();
    EXPECT_TRUE(std::isfinite(p.y));
}

TEST_F(Ball, ABallWhoseTargetVanishesStopsAndIsRemoved) {
    Entity& target = Target({3.f, 0.f, 0.f});
    MergeBall& ball = Fire({0.f, 0.f, 0.f}, target);
    Ref<GameObject> object(ball.gameObject());
    Frames(3);
    engine.Destroy(target.gameObject());
    Frames(1);
    const glm::vec3 stopped = ball.transform().position();
    Frames(10);
    EXPECT_EQ(ball.transform().position(), stopped);
    EXPECT_FALSE(ball.gameObject().GetComponent<TrailRenderer>()->emitting);
    Frames(60 * 5 + 5);
    EXPECT_FALSE(object);
}

TEST(CircleFunction, IsTheUpperHalfOfTheUnitCircle) {
    EXPECT_FLOAT_EQ(MergeBall::CircleFunction(0.f), 1.f);
    EXPECT_FLOAT_EQ(MergeBall::CircleFunction(1.f), 0.f);
    EXPECT_NEAR(MergeBall::CircleFunction(0.6f), 0.8f, 1e-6f);
    // Never NaN from rounding.
    EXPECT_FLOAT_EQ(MergeBall::CircleFunction(1.0000001f), 0.f);
}

}  // namespace
}  // namespace mf::testing
