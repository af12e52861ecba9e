// The navigation obstacle is prepared from the object's shape and blocks nothing.

#include <gtest/gtest.h>

#include "level/init_nav_obstacle.hpp"
#include "platform/physics.hpp"
#include "world_fixture.hpp"

namespace mf {
namespace {

using test::WorldTest;

// Creates one object with a collider and one without, ticks once and checks that each gets an
// obstacle description in world space, while the scene's object count and the rock's component
// count stay as they were.
TEST_F(WorldTest, NavObstacleTakesTheColliderShapeAndChangesNothing) {
    GameObject& rock = engine.CreateObject("rock", &loader.transform());
    rock.transform().SetLocalPosition({2.f, 0.f, 5.f});
    auto& box = rock.AddComponent<Collider>();
    box.center = {0.f, 0.5f, 0.f};
    box.size = {2.f, 1.f, 4.f};
    auto& nav = rock.AddComponent<InitNavObstacle>();
    EXPECT_FALSE(nav.obstacle()) << "made before the first update, not at creation";

    GameObject& bare = engine.CreateObject("bare");
    bare.transform().SetPosition({-1.f, 0.f, 3.f});
    auto& bareNav = bare.AddComponent<InitNavObstacle>();

    // Counted after both objects exist, so that only additions made during the tick could change
    // it.
    const size_t objects = engine.objects().size();
    engine.Tick(kFrame);
    ASSERT_TRUE(nav.obstacle());
    // The collider's centre is offset by the rock's position: (2, 0, 5) + (0, 0.5, 0). Without a
    // collider, the object's own position serves as the centre, as the bare object below shows.
    EXPECT_TRUE(Approximately(nav.obstacle()->center, glm::vec3(2.f, 0.5f, 5.f)));
    EXPECT_TRUE(Approximately(nav.obstacle()->size, glm::vec3(2.f, 1.f, 4.f)));
    ASSERT_TRUE(bareNav.obstacle());
    EXPECT_TRUE(Approximately(bareNav.obstacle()->center, glm::vec3(-1.f, 0.f, 3.f)));
    EXPECT_EQ(engine.objects().size(), objects) << "nothing is added to the scene";
    EXPECT_EQ(rock.components().size(), 2u);
}

}  // namespace
}  // namespace mf
