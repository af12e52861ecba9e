// Saw-blade traps: set-up from the chunk record, the shuttle between the two ends, the spin, the slot,
// the trigger volume, and records with bad values.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "content/world_templates.hpp"
#include "level/ground_saw_blade.hpp"
#include "level/sawblade.hpp"
#include "platform/data_error.hpp"
#include "platform/physics.hpp"
#include "world_fixture.hpp"

namespace mf {
namespace {

using nlohmann::json;
using test::WorldTest;

// Instantiates the trap template, applies a JSON record to it and follows the trap through fixed
// steps. The record decides the two ends, speed, spin, scale and starting end; CustomInit then
// moves the trap to its start and creates the slot beside it under the loader. Motion is measured
// in fixed steps rather than frames, since both the shuttle and the spin advance by them. The
// expected numbers rest on the 0.2 blade width and the 0.02 s fixed step.
class SawbladeTest : public WorldTest {
protected:
    // Places the trap as the loader does: under the loader, at its cell's x and z, then its record.
    GroundSawBlade& Place(const json& record, glm::vec3 cell = {0.3f, 0.f, 7.f}) {
        GameObject& trap = engine.Instantiate(SawbladeTrapTemplate(), &loader.transform());
        // Only x and z come from the cell; the template's own height is kept.
        const float y = trap.transform().localPosition().y;
        trap.transform().SetLocalPosition({cell.x, y, cell.z});
        GroundSawBlade& saw = *trap.GetComponent<GroundSawBlade>();
        // Must follow the placing: the record sets x, but z stays the cell's, and the slot is cut
        // at that z.
        saw.CustomInit(record);
        return saw;
    }
    static float X(const GroundSawBlade& saw) { return saw.transform().position().x; }
};

TEST_F(SawbladeTest, TheTrapTemplateIsAnObstacleWithItsBladeFirst) {
    GameObject& trap = engine.Instantiate(SawbladeTrapTemplate());
    EXPECT_TRUE(trap.CompareTag("Obstacle"));
    const Collider* trigger = trap.GetComponent<Collider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);
    ASSERT_GE(trap.transform().childCount(), 3);
    // CustomInit and the tests below reach the blade as child 0, so the order of the template's
    // children matters.
    EXPECT_NE(trap.transform().GetChild(0).gameObject().GetComponent<Sawblade>(), nullptr);
    EXPECT_FLOAT_EQ(trap.transform().localScale().x, 0.2f) << "0.2 wide, the size the paths are corrected by";
    const Collider::Bounds b = trigger->WorldBounds();
    EXPECT_LT(b.min.y, 0.05f) << "low enough to catch a soldier's feet";
    EXPECT_GT(b.max.y, 0.08f);
}

TEST_F(SawbladeTest, ARecordWithNoKeysCrossesTheWholeTrack) {
    GroundSawBlade& saw = Place(json::object());
    EXPECT_FLOAT_EQ(saw.posX1(), -0.4f);
    EXPECT_FLOAT_EQ(saw.posX2(), 0.4f);
    EXPECT_FLOAT_EQ(saw.speed(), 0.5f);
    EXPECT_FLOAT_EQ(X(saw), -0.4f) << "the cell's column never decides x";
    EXPECT_FLOAT_EQ(saw.transform().position().z, 7.f);
    EXPECT_FLOAT_EQ(saw.currentTarget(), 0.4f);
    const Sawblade& blade = *saw.transform().GetChild(0).gameObject().GetComponent<Sawblade>();
    EXPECT_TRUE(blade._rotate);
    EXPECT_FLOAT_EQ(blade._speed, 112.5f);

    // The slot spans the path and the blade's width, under the trap, beside it in the loader.
    ASSERT_TRUE(saw.hole());
    const Transform& hole = saw.hole()->transform();
    EXPECT_EQ(hole.parent(), &loader.transform());
    EXPECT_NEAR(hole.position().x, 0.f, 1e-6f);
    EXPECT_FLOAT_EQ(hole.position().z, 7.f);
    // The path is 0.8 long and the blade overhangs it by 0.1 at both ends: 0.8 + 0.2 = 1.
    EXPECT_FLOAT_EQ(hole.localScale().x, 1.f);
    const glm::vec3 holeTemplateScale = engine.Instantiate(SawbladeHoleTemplate()).transform().localScale();
    EXPECT_EQ(hole.localScale().y, holeTemplateScale.y);
    EXPECT_EQ(hole.localScale().z, holeTemplateScale.z);
}

TEST_F(SawbladeTest, ScaleGrowsTheTrapAndNarrowsItsPath) {
    // At scale 2 the trap is 0.4 wide, so each end moves in by 0.2, from 0.5 to 0.3. The slot
    // keeps its length: 0.6 + 0.4 = 1.
    GroundSawBlade& saw = Place(json{{"scale", 2}});
    const Transform& t = saw.transform();
    EXPECT_FLOAT_EQ(t.localScale().x, 0.4f);
    EXPECT_FLOAT_EQ(saw.posX1(), -0.3f);
    EXPECT_FLOAT_EQ(saw.posX2(), 0.3f);
    EXPECT_FLOAT_EQ(saw.hole()->transform().localScale().x, 1.f);
    EXPECT_NEAR(saw.hole()->transform().position().x, 0.f, 1e-6f);

    // Children 1 and 2 are scaled once more; the blade is not.
    GameObject& plain = engine.Instantiate(SawbladeTrapTemplate());
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 before = plain.transform().GetChild(i).localScale();
        const glm::vec3 after = t.GetChild(i).localScale();
        const float factor = i == 0 ? 1.f : 2.f;
        EXPECT_FLOAT_EQ(after.x, before.x * factor) << "child " << i;
        EXPECT_FLOAT_EQ(after.y, before.y * factor) << "child " << i;
    }
}

TEST_F(SawbladeTest, StartPosDecidesTheStartEndAndTheFirstTarget) {
    struct Case {
        json record;
        float startX, firstTarget;
    };
    // Only the value 2, written as an integer or as 2.0, selects the second end. Other whole
    // numbers and a missing key fall back to the first.
    const Case cases[] = {
        {json{{"startPos", 2}}, 0.4f, -0.4f}, {json{{"startPos", 2.0}}, 0.4f, -0.4f},
        {json{{"startPos", 1}}, -0.4f, 0.4f}, {json{{"startPos", 0}}, -0.4f, 0.4f},
        {json{{"startPos", 3}}, -0.4f, 0.4f}, {json::object(), -0.4f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.dump());
        GroundSawBlade& saw = Place(c.record);
        EXPECT_FLOAT_EQ(X(saw), c.startX);
        EXPECT_FLOAT_EQ(saw.currentTarget(), c.firstTarget);
        // The first fixed step moves it towards that target.
        RunFixedSteps(1);
        // Compares distances to the target, so the same check serves for both directions.
        EXPECT_LT(std::abs(X(saw) - c.firstTarget), std::abs(c.startX - c.firstTarget));
        engine.Destroy(saw.gameObject());
    }
}

TEST_F(SawbladeTest, ShuttlesBetweenItsEndsAtItsSpeedWithoutPause) {
    // Speed 1 is 0.5 units per second: one crossing from -0.3 to 0.3 takes 1.2 s, 60 fixed steps of 0.02 s.
    GroundSawBlade& saw = Place(json{{"scale", 2}, {"speed", 1}});
    // 0.5 units per second times 0.02 s is 0.01 units, the most the trap may move in one fixed
    // step.
    const float step = 0.5f * engine.time().fixedDeltaTime();
    std::vector<float> xs;
    float previous = X(saw);
    // Four crossings of about 60 steps need some 240, so 250 leave room for a rounding step in
    // each.
    for (int i = 0; i < 250; ++i) {
        RunFixedSteps(1);
        const float x = X(saw);
        EXPECT_GE(x, -0.3f - 1e-6f);
        EXPECT_LE(x, 0.3f + 1e-6f);
        EXPECT_LE(std::abs(x - previous), step + 1e-6f) << "never faster than its speed";
        xs.push_back(x);
        previous = x;
    }
    // Arrivals at the ends, by fixed step number.
    std::vector<int> arrivals;
    // The exact comparison is intended: the trap lands on the end value itself instead of stopping
    // near it or running past it. Arrivals are numbered from 1, so step n is stored at xs[n - 1]
    // and xs[n] is the step after it.
    for (int i = 0; i < static_cast<int>(xs.size()); ++i)
        if (xs[static_cast<size_t>(i)] == saw.posX2() || xs[static_cast<size_t>(i)] == saw.posX1())
            arrivals.push_back(i + 1);
    ASSERT_GE(arrivals.size(), 4u);
    // 0.6 units at 0.01 a step; float rounding may leave a sliver for one more step.
    EXPECT_NEAR(arrivals[0], 60, 1);
    for (size_t k = 1; k < 4; ++k)
        EXPECT_NEAR(arrivals[k] - arrivals[k - 1], 60, 1) << "crossing " << k;
    EXPECT_EQ(xs[static_cast<size_t>(arrivals[0] - 1)], saw.posX2()) << "the first arrival is at the far end";
    // It turns in the step it arrives: the very next step already moves back.
    EXPECT_LT(xs[static_cast<size_t>(arrivals[0])], saw.posX2());
    EXPECT_GT(xs[static_cast<size_t>(arrivals[1])], saw.posX1());
}

TEST_F(SawbladeTest, EqualEndsKeepTheTrapStill) {
    GroundSawBlade& saw = Place(json{{"pos1", 0.1}, {"pos2", 0.3}});  // both ends at 0.2 after the width
    // With the half width of 0.1 taken off, 0.1 becomes 0.2 and 0.3 becomes 0.2, a path of no
    // length.
    ASSERT_FLOAT_EQ(saw.posX1(), saw.posX2());
    for (int i = 0; i < 20; ++i) {
        RunFixedSteps(1);
        EXPECT_FLOAT_EQ(X(saw), 0.2f);
    }
}

TEST_F(SawbladeTest, TheBladeSpinsAtItsSpeedAboutItsOwnAxis) {
    GroundSawBlade& saw = Place(json{{"rotateSpeed", 90}});
    Transform& blade = saw.transform().GetChild(0);
    const glm::quat start = blade.localRotation();
    const glm::vec3 axis = blade.rotation() * glm::vec3(0, 1, 0);
    RunFixedSteps(50);  // 1 s: a quarter turn
    // A positive speed turns the blade by a negative angle about y. Multiplying on the right makes
    // it the blade's own y axis, whatever tilt the start rotation has.
    const glm::quat expected = start * AngleAxis(-90.f, {0, 1, 0});
    EXPECT_TRUE(Approximately(blade.localRotation(), expected));
    const glm::vec3 axisNow = blade.rotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(glm::dot(axis, axisNow), 1.f, 1e-5f) << "the disc turns in its own plane";

    blade.gameObject().GetComponent<Sawblade>()->StopRotate();
    // Taken after StopRotate, so that any turn in the following ten steps would show.
    const glm::quat stopped = blade.localRotation();
    RunFixedSteps(10);
    EXPECT_TRUE(Approximately(blade.localRotation(), stopped));
}

TEST_F(SawbladeTest, TouchesASoldierStandingInItsPath) {
    struct Probe : Behaviour {
        int obstacleHits = 0;
        void OnTriggerEnter(Collider& other) override {
            if (other.gameObject().CompareTag("Obstacle")) ++obstacleHits;
        }
    };
    GameObject& soldier = engine.CreateObject("soldier", &loader.transform());
    soldier.tag = "Entity";
    soldier.transform().SetLocalPosition({0.35f, 0.f, 7.f});
    auto& body = soldier.AddComponent<Collider>();
    // The box is 0.06 wide, so its near side is at 0.35 - 0.03 = 0.32. The blade's edge is still
    // 0.02 short of it after 60 steps.
    body.center = {0.f, 0.08f, 0.f};
    body.size = {0.06f, 0.16f, 0.06f};
    Probe& probe = soldier.AddComponent<Probe>();
    Place(json::object());  // from -0.4 towards 0.4
    RunFixedSteps(60);      // 1.2 s: 0.6 units, to x = 0.2, the blade's edge at 0.3
    EXPECT_EQ(probe.obstacleHits, 0);
    // Another 0.2 units bring the trap to its far end at 0.4, where it covers 0.3 to 0.5 and still
    // overlaps the soldier. The hit count stays at one because the enter event comes once per
    // contact, not once per step.
    RunFixedSteps(20);
    EXPECT_EQ(probe.obstacleHits, 1);
}

TEST_F(SawbladeTest, BadValuesAreADataErrorNamingTheKey) {
    struct Case {
        json record;
        const char* key;
    };
    // A key that is present with null is an error, although a missing key takes its default. A
    // startPos of 1.5 is refused where 2.0 passes, and 1e300 is a valid JSON number but far beyond
    // the range of a float.
    const Case cases[] = {
        {json{{"scale", "big"}}, "scale"},
        {json{{"scale", nullptr}}, "scale"},
        {json{{"scale", 0}}, "scale"},
        {json{{"scale", -1.5}}, "scale"},
        {json{{"pos1", true}}, "pos1"},
        {json{{"pos2", json::array()}}, "pos2"},
        {json{{"speed", -1}}, "speed"},
        {json{{"speed", "fast"}}, "speed"},
        {json{{"rotateSpeed", nullptr}}, "rotateSpeed"},
        {json{{"startPos", 1.5}}, "startPos"},
        {json{{"startPos", "2"}}, "startPos"},
        {json{{"speed", 1e300}}, "speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.dump());
        GameObject& trap = engine.Instantiate(SawbladeTrapTemplate(), &loader.transform());
        trap.transform().SetLocalPosition({0.1f, 0.f, 3.f});
        // Counted with the trap already in place, so a slot created before the error was thrown
        // would raise it.
        const int children = loader.transform().childCount();
        try {
            trap.GetComponent<GroundSawBlade>()->CustomInit(c.record);
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            // The key is searched for as a part of the reported one, which leaves room for a
            // longer path around it.
            EXPECT_NE(e.key().find(c.key), std::string::npos) << e.what();
        }
        // Nothing half-done: the trap keeps its size and place, and no slot was cut.
        EXPECT_FLOAT_EQ(trap.transform().localScale().x, 0.2f);
        // The x given above is still there, so the record's start position was not applied before
        // the bad value was found.
        EXPECT_FLOAT_EQ(trap.transform().position().x, 0.1f);
        EXPECT_EQ(loader.transform().childCount(), children);
        engine.Destroy(trap);
    }
    engine.RunFrames(5);  // the game goes on
}

}  // namespace
}  // namespace mf
