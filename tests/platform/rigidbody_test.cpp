// Rigid bodies: the three kinds of force, gravity, kinematic bodies and spin, stepped the way the
// engine steps them (one physics step per fixed step).

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.hpp"

namespace mf {
namespace {

constexpr float kStep = 0.02f;

struct BodyWorld {
    Engine engine;
    GameObject& object = engine.CreateObject("Body");
    Rigidbody& body = object.AddComponent<Rigidbody>();
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.physics().Step(engine, kStep);
    }
};

TEST(Rigidbody, EachForceModeChangesTheVelocityByItsOwnMeasure) {
    struct Case {
        ForceMode mode;
        glm::vec3 expectedVelocity;  // force (10, 20, −40) on a body of mass 2
    };
    const Case cases[] = {
        {ForceMode::Force, glm::vec3(10.f, 20.f, -40.f) / 2.f * kStep},
        {ForceMode::Impulse, glm::vec3(10.f, 20.f, -40.f) / 2.f},
        {ForceMode::VelocityChange, glm::vec3(10.f, 20.f, -40.f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        BodyWorld w;
        w.body.mass = 2.f;
        w.body.useGravity = false;
        w.body.AddForce({10.f, 20.f, -40.f}, c.mode);
        w.Steps(1);
        EXPECT_NEAR(w.body.velocity.y, c.expectedVelocity.y, 1e-5f);
        EXPECT_NEAR(w.body.velocity.z, c.expectedVelocity.z, 1e-5f);
        EXPECT_NEAR(w.object.transform().position().x, c.expectedVelocity.x * kStep, 1e-5f);
        // A continuous force lasts one step: the next one coasts.
        w.Steps(1);
        EXPECT_NEAR(w.body.velocity.y, c.expectedVelocity.y, 1e-5f);
        EXPECT_EQ(w.body.pendingForce(), glm::vec3(0.f));
    }
}

TEST(Rigidbody, AForceThrowsABodyUpAndGravityBringsItBack) {
    BodyWorld w;
    w.body.AddForce({0.f, 255.f, 0.f});
    float peak = 0.f;
    int stepsToFall = 0;
    for (; stepsToFall < 200 && w.object.transform().position().y >= 0.f; ++stepsToFall) {
        w.Steps(1);
        peak = std::max(peak, w.object.transform().position().y);
    }
    // 5.1 units per second up against 9.81 down: the top is v² / 2g above the start.
    EXPECT_NEAR(peak, 5.1f * 5.1f / (2.f * 9.81f), 0.06f);
    EXPECT_NEAR(static_cast<float>(stepsToFall) * kStep, 2.f * 5.1f / 9.81f, 0.05f);
}

TEST(Rigidbody, AKinematicBodyIgnoresForcesGravityAndVelocityUntilReleased) {
    BodyWorld w;
    w.body.velocity = {1.f, 0.f, 0.f};
    w.body.angularVelocity = {0.f, 3.f, 0.f};
    w.body.isKinematic = true;
    w.body.AddForce({0.f, 100.f, 0.f});
    w.Steps(10);
    EXPECT_EQ(w.object.transform().position(), glm::vec3(0.f));
    EXPECT_EQ(w.object.transform().rotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(w.body.pendingForce(), glm::vec3(0.f)) << "the force was refused, not stored";

    w.body.isKinematic = false;
    w.body.useGravity = false;
    w.Steps(10);
    EXPECT_NEAR(w.object.transform().position().x, 10.f * kStep, 1e-5f);
    EXPECT_EQ(w.object.transform().position().y, 0.f);
}

TEST(Rigidbody, AngularVelocityTurnsAboutTheWorldAxisAndDragSlowsIt) {
    BodyWorld w;
    w.body.useGravity = false;
    w.body.angularDrag = 0.f;
    w.object.transform().SetRotation(Euler(90.f, 0.f, 0.f));
    const float quarterTurn = 3.14159265f / 2.f;
    w.body.angularVelocity = {0.f, quarterTurn / (25.f * kStep), 0.f};
    w.Steps(25);
    // A quarter turn about world y after the tilt about x: the tilted forward (world −y) is unchanged,
    // while the right axis swings from +x to −z.
    const glm::quat r = w.object.transform().rotation();
    EXPECT_NEAR(glm::length(r * glm::vec3(1, 0, 0) - glm::vec3(0, 0, -1)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(r * glm::vec3(0, 0, 1) - glm::vec3(0, -1, 0)), 0.f, 1e-4f);

    w.body.angularDrag = 1.f;
    const float before = glm::length(w.body.angularVelocity);
    w.Steps(50);
    EXPECT_LT(glm::length(w.body.angularVelocity), before * 0.5f);
}

TEST(Rigidbody, ASolidBodyComesToRestOnAFloorAndFallsThroughOnceItsColliderIsOff) {
    BodyWorld w;
    GameObject& floor = w.engine.CreateObject("Floor");
    floor.transform().SetPosition({0.f, -0.05f, 0.f});
    floor.AddComponent<Collider>().size = {4.f, 0.1f, 4.f};
    GameObject& pass = w.engine.CreateObject("Pass");
    auto& trigger = pass.AddComponent<Collider>();
    trigger.isTrigger = true;
    trigger.size = glm::vec3(10.f);  // triggers never hold anything up

    auto& coin = w.object.AddComponent<Collider>();
    coin.size = {0.1f, 0.02f, 0.1f};
    w.object.transform().SetPosition({0.3f, 1.f, 0.f});
    w.body.velocity = {1.f, 0.f, 0.f};
    w.Steps(150);
    EXPECT_NEAR(w.object.transform().position().y, 0.01f, 0.01f) << "resting on the floor's top";
    EXPECT_LT(glm::length(w.body.velocity), 0.3f) << "friction stopped the slide";
    EXPECT_LT(w.object.transform().position().x, 2.f);

    coin.SetEnabled(false);
    w.Steps(20);
    EXPECT_LT(w.object.transform().position().y, -0.5f);

    // A pair told to ignore each other passes through as well.
    coin.SetEnabled(true);
    w.object.transform().SetPosition({0.f, 0.3f, 0.f});
    w.body.velocity = glm::vec3(0.f);
    w.engine.physics().IgnoreCollision(coin, *floor.GetComponent<Collider>());
    w.Steps(30);
    EXPECT_LT(w.object.transform().position().y, -0.5f);
}

}  // namespace
}  // namespace mf
