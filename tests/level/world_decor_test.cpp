// Landscape decor: the plane's and fog's colours, the scatter of decor, and the strips kept free for the
// track and the castle area.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "content/world_templates.hpp"
#include "hud/scale.hpp"
#include "level/plane_salt.hpp"
#include "platform/render.hpp"
#include "state/common.hpp"
#include "world_fixture.hpp"

namespace mf {
namespace {

using test::WorldTest;

// The template is built once and shared by later calls. Its objects are bare, so the tests can
// study positions without any behaviour of real decor.
TemplatePtr Marker() {
    static const TemplatePtr tpl =
        MakeTemplate("marker", [](Engine& e) -> GameObject& { return e.CreateObject("marker"); });
    return tpl;
}

// Fixture for scattering on a plane parented to the loader. The decor becomes a sibling of the
// plane, not its child, so the plane's stretched scale doesn't distort it.
class PlaneSaltTest : public WorldTest {
protected:
    // Scales and places the plane as the loader does for ground tiles ending at `e`, then scatters.
    PlaneSalt& Salt(GameObject& plane, int e) {
        // With e = 6, L is 26: the z scale becomes 2.6 and the centre 13, so the plane spans z = 0
        // to 26. The height is left as it was.
        const float L = static_cast<float>(e) + 20.f;
        plane.transform().SetLocalScale({1.f, 0.5f, L / 10.f});
        const glm::vec3 p = plane.transform().position();
        plane.transform().SetPosition({p.x, p.y, L * 0.5f});
        PlaneSalt& salt = *plane.GetComponent<PlaneSalt>();
        // RunSalt takes the centre of the plane and the end of the tiles, and reads the plane's
        // size from its transform, so scaling must come first.
        salt.RunSalt(L * 0.5f, static_cast<float>(e));
        return salt;
    }
    // The cell is the side of a square in the scatter grid and prob the chance that a square gets
    // an object: 0 places nothing, 1 fills every free square.
    PlaneSalt& MarkerPlane(float cell, float prob) {
        GameObject& plane = engine.CreateObject("plane", &loader.transform());
        plane.AddComponent<MeshRenderer>().mesh = PrimitiveMesh::Plane;
        auto& salt = plane.AddComponent<PlaneSalt>();
        salt._planeColor = Common::ColorFromHex("86c56b");
        salt._fogColor = Common::ColorFromHex("c4e4ef");
        salt._verticalNumber = cell;
        salt._spawnProb = prob;
        salt._saltList = {Marker()};
        return salt;
    }
    // Everything the scatter placed: the loader's children other than the plane.
    std::vector<Transform*> Decor(const GameObject& plane) {
        std::vector<Transform*> out;
        // Compares addresses because the plane is itself a child of the loader.
        for (Transform* child : loader.transform().children())
            if (&child->gameObject() != &plane) out.push_back(child);
        return out;
    }
};

TEST_F(PlaneSaltTest, CantPlaceKeepsTheTrackAndTheCastleAreaFree) {
    PlaneSalt& salt = MarkerPlane(1.f, 0.f);
    // The call is needed even though a chance of 0 places nothing: it tells CantPlace where the
    // tiles end.
    salt.RunSalt(13.f, 6.f);  // tiles end at z = 5.5
    struct Case {
        float x, z;
        bool refused;
    };
    // With e = 6 the track strip is |x| < 0.7 up to z = 5.5, and the castle strip |x| < 1.7 from
    // there up to z = 8.5. The points sit on and just inside these edges: x = 0.7 is free while
    // 0.69 is refused, and z = 5.5 already counts as castle. The track strip has no near end, so z
    // = -3 is refused too.
    const Case cases[] = {
        {0.f, -3.f, true},     {0.69f, 5.49f, true}, {-0.69f, 5.49f, true}, {0.7f, 5.49f, false},
        {-0.7f, 5.49f, false}, {1.f, 5.49f, false},  {1.f, 5.5f, true},     {1.69f, 6.5f, true},
        {-1.69f, 6.5f, true},  {1.7f, 6.5f, false},  {-1.7f, 6.5f, false},  {0.f, 8.49f, true},
        {0.f, 8.5f, false},    {0.3f, 100.f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(salt.CantPlace(c.x, c.z), c.refused) << "x " << c.x << " z " << c.z;
}

// The colours are applied by the scatter run itself, even when it places nothing.
TEST_F(PlaneSaltTest, SetsThePlaneAndFogColours) {
    PlaneSalt& salt = MarkerPlane(1.f, 0.f);
    Salt(salt.gameObject(), 6);
    EXPECT_EQ(salt.gameObject().GetComponent<MeshRenderer>()->color, Common::ColorFromHex("86c56b"));
    EXPECT_EQ(engine.renderSettings().fogColor, Common::ColorFromHex("c4e4ef"));
    EXPECT_TRUE(Decor(salt.gameObject()).empty()) << "a spawn chance of 0 places nothing";
}

TEST_F(PlaneSaltTest, EveryFreeCellGetsOneObjectWhenTheChanceIsOne) {
    PlaneSalt& salt = MarkerPlane(1.f, 1.f);
    Salt(salt.gameObject(), 6);  // L = 26: cells x = -5 .. 4, z = -13 .. 12 around the centre 13
    const std::vector<Transform*> decor = Decor(salt.gameObject());
    // Counts objects per cell, x first, to catch both doubled and missed cells.
    int perCell[10][26] = {};
    for (Transform* d : decor) {
        const glm::vec3 p = d->localPosition();
        EXPECT_FALSE(salt.CantPlace(p.x, p.z)) << "x " << p.x << " z " << p.z;
        EXPECT_EQ(p.y, 0.f);
        // The point is drawn within half a cell of the cell's corner point.
        const int cx = static_cast<int>(std::lround(p.x)) + 5;
        const int cz = static_cast<int>(std::lround(p.z - 13.f)) + 13;
        // Fatal checks, because the indices are used on the array right after.
        ASSERT_GE(cx, 0);
        ASSERT_LT(cx, 10);
        ASSERT_GE(cz, 0);
        ASSERT_LT(cz, 26);
        ++perCell[cx][cz];
        // Turned about the vertical only.
        const glm::vec3 up = d->localRotation() * glm::vec3(0, 1, 0);
        EXPECT_NEAR(up.y, 1.f, 1e-5f);
    }
    int free = 0;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 26; ++j) {
            // Whole cells clear of every strip: x range and z range as drawn.
            const float x0 = static_cast<float>(i - 5) - 0.5f, x1 = x0 + 1.f;
            const float z0 = static_cast<float>(j) - 0.5f;
            const bool clearOfTrack = x0 >= 0.7f || x1 <= -0.7f;
            const bool clearOfCastle = x0 >= 1.7f || x1 <= -1.7f || z0 >= 8.5f;
            // A cell partly inside a strip may end up with none, depending on where its point was
            // drawn, so just the upper limit applies to it.
            EXPECT_LE(perCell[i][j], 1);
            if (clearOfTrack && clearOfCastle) {
                EXPECT_EQ(perCell[i][j], 1) << "cell " << i << "," << j;
                ++free;
            }
        }
    }
    // Five columns are clear along all 26 rows, and two more in the 17 rows past the castle strip:
    // 130 + 34 = 164 cells. The check keeps the loop above from passing with hardly a cell tested.
    EXPECT_GT(free, 150);
    // 10 x 26 cells with at most one object each.
    EXPECT_LE(decor.size(), 260u);
}

TEST_F(PlaneSaltTest, ACellSizeThatWouldNeverEndTheLoopIsRefused) {
    // A step of 0 makes no progress, a negative one moves away from the end, and NaN fails every
    // ordered comparison. A cell of 1e-5 would cut the 10 x 26 plane into some 2.6 trillion cells.
    for (float cell : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN(), 1e-5f}) {
        PlaneSalt& salt = MarkerPlane(cell, 1.f);
        // Taken after the plane was added and anew for each value, since planes from earlier
        // rounds stay under the loader.
        const int before = loader.transform().childCount();
        EXPECT_THROW(Salt(salt.gameObject(), 6), std::invalid_argument) << "cell " << cell;
        EXPECT_EQ(loader.transform().childCount(), before) << "nothing scattered";
    }
}

TEST_F(PlaneSaltTest, LandscapesDifferAndAreTenUnitsSquareAtScaleOne) {
    const std::vector<TemplatePtr> landscapes = LandscapeTemplates();
    ASSERT_GE(landscapes.size(), 2u);
    // A set drops duplicates, so its size equals the number of landscapes only when no two share a
    // colour. Alpha is left out of the comparison.
    std::set<std::vector<float>> planeColours, fogColours;
    for (const TemplatePtr& tpl : landscapes) {
        SCOPED_TRACE(tpl->name());
        GameObject& land = engine.Instantiate(tpl);
        const PlaneSalt* salt = land.GetComponent<PlaneSalt>();
        ASSERT_NE(salt, nullptr);
        // An empty list, a cell of 0 or a chance of 0 would leave the landscape bare or make the
        // scatter refuse to run.
        EXPECT_FALSE(salt->_saltList.empty());
        EXPECT_GT(salt->_verticalNumber, 0.f);
        EXPECT_GT(salt->_spawnProb, 0.f);
        planeColours.insert({salt->_planeColor.r, salt->_planeColor.g, salt->_planeColor.b});
        fogColours.insert({salt->_fogColor.r, salt->_fogColor.g, salt->_fogColor.b});
        const MeshRenderer* plane = land.GetComponentInChildren<MeshRenderer>();
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->mesh, PrimitiveMesh::Plane);
        // The plane primitive is 1 x 1, so its world scale is its size.
        const glm::vec3 size = plane->transform().lossyScale();
        // The loader scales by L / 10 and puts its walls at x = -5 and 5, both of which rely on
        // this size.
        EXPECT_FLOAT_EQ(size.x, 10.f);
        EXPECT_FLOAT_EQ(size.z, 10.f);
        EXPECT_LT(plane->transform().position().y, 0.f) << "below the track tiles";
        engine.Destroy(land);
    }
    EXPECT_EQ(planeColours.size(), landscapes.size());
    EXPECT_EQ(fogColours.size(), landscapes.size());
}

// Repeats the strip rules on the templates the game uses, with the tiles ending at 9: the track
// strip ends at z = 8.5 and the castle strip at 11.5.
TEST_F(PlaneSaltTest, RealLandscapesScatterDecorOutsideTheStripsOnly) {
    for (const TemplatePtr& tpl : LandscapeTemplates()) {
        SCOPED_TRACE(tpl->name());
        // A fresh parent for each landscape keeps the decor of the previous one out of the count.
        GameObject& origin = engine.CreateObject("MapLoader");
        GameObject& land = engine.Instantiate(tpl, &origin.transform());
        constexpr int kTiles = 9;
        const float L = kTiles + 20.f;
        land.transform().SetLocalScale({1.f, 0.5f, L / 10.f});
        land.transform().SetPosition({0.f, land.transform().position().y, L * 0.5f});
        PlaneSalt& salt = *land.GetComponent<PlaneSalt>();
        salt._planeColor = Color(0.1f, 0.2f, 0.3f, 1.f);  // every mesh of the plane takes the colour given
        salt.RunSalt(L * 0.5f, kTiles);
        EXPECT_EQ(engine.renderSettings().fogColor, salt._fogColor);
        // Covers landscapes built from several meshes, where colouring just the first would show.
        for (const MeshRenderer* mesh : land.GetComponentsInChildren<MeshRenderer>())
            EXPECT_EQ(mesh->color, salt._planeColor) << mesh->gameObject().name;
        int placed = 0;
        for (Transform* child : origin.transform().children()) {
            if (&child->gameObject() == &land) continue;
            ++placed;
            const glm::vec3 p = child->position();
            if (p.z < kTiles - 0.5f) {
                EXPECT_GE(std::abs(p.x), 0.7f) << "on the track at z " << p.z;
            } else if (p.z < kTiles + 2.5f) {
                EXPECT_GE(std::abs(p.x), 1.7f) << "in the castle area at z " << p.z;
            }
            // Half the plane's width plus one cell, which leaves room for the random offset of the
            // outermost points.
            EXPECT_LE(std::abs(p.x), 5.f + salt._verticalNumber);
            EXPECT_FALSE(child->gameObject().GetComponentsInChildren<MeshRenderer>().empty());
        }
        EXPECT_GT(placed, 50) << "a landscape of 10 x 29 units gets plenty of decor";
    }
    // Lets the decor's own components run for a few frames.
    engine.RunFrames(3);
}

// The scattered decor appears at no size and grows to its full size within a couple of seconds.
TEST_F(PlaneSaltTest, RealDecorGrowsInFromNothing) {
    for (const TemplatePtr& tpl : LandscapeTemplates()) {
        SCOPED_TRACE(tpl->name());
        GameObject& origin = engine.CreateObject("MapLoader");
        GameObject& land = engine.Instantiate(tpl, &origin.transform());
        land.GetComponent<PlaneSalt>()->RunSalt(10.f, 0.f);
        // Collected before any frame runs, so the same objects are followed from size zero to full
        // size.
        std::vector<Transform*> decor;
        for (Transform* child : origin.transform().children())
            if (&child->gameObject() != &land) decor.push_back(child);
        ASSERT_FALSE(decor.empty());
        for (const Transform* d : decor)
            EXPECT_EQ(d->localScale(), glm::vec3(0.f)) << d->gameObject().name;
        engine.RunFrames(30);
        for (const Transform* d : decor) {
            // After 30 frames the growth must be past half but not finished, which rules out both
            // a stalled and an instant change.
            EXPECT_GT(d->localScale().x, 0.5f) << d->gameObject().name;
            EXPECT_LT(d->localScale().x, 1.f) << d->gameObject().name;
        }
        engine.RunFrames(120);
        for (const Transform* d : decor) {
            EXPECT_TRUE(Approximately(d->localScale(), glm::vec3(1.f))) << d->gameObject().name;
            // The component that drives the growth removes itself once the full size is reached,
            // so finished decor costs no further updates.
            EXPECT_EQ(d->gameObject().GetComponent<Scale>(), nullptr) << "done growing";
        }
        engine.Destroy(origin);
    }
}

// A simulation scatters no decor (a look with no collider) but draws the game's numbers as the full
// scatter does, so everything after it draws the same.
TEST(PlaneSaltSimulated, PlacesNoDecorAndDrawsTheNumbersTheFullScatterDraws) {
    for (size_t i = 0; i < LandscapeTemplates().size(); ++i) {
        SCOPED_TRACE(LandscapeTemplates()[i]->name());
        // Runs the same scatter in whichever engine it gets and returns the number of objects
        // placed. The scope lasts for this call, so those of the two engines never overlap.
        const auto scatter = [i](Engine& engine) {
            Engine::Scope scope(engine);
            GameObject& origin = engine.CreateObject("MapLoader");
            GameObject& land = engine.Instantiate(LandscapeTemplates()[i], &origin.transform());
            const float L = 9.f + 20.f;
            land.transform().SetLocalScale({1.f, 0.5f, L / 10.f});
            land.transform().SetPosition({0.f, land.transform().position().y, L * 0.5f});
            land.GetComponent<PlaneSalt>()->RunSalt(L * 0.5f, 9.f);
            return origin.transform().childCount() - 1;  // all but the landscape
        };
        // The simulate flag is the one setting in which the two engines differ.
        EngineConfig simulation;
        simulation.simulate = true;
        Engine full, simulated(simulation);
        ASSERT_TRUE(simulated.simulating());
        // Proves that the full engine really scattered something; otherwise equal generator states
        // would say little.
        EXPECT_GT(scatter(full), 20);
        EXPECT_EQ(scatter(simulated), 0);
        // Equal states mean that both runs drew from the generator alike. Skipping the draws along
        // with the decor would shift each random result that follows.
        EXPECT_EQ(simulated.random().state(), full.random().state());
    }
}

}  // namespace
}  // namespace mf
