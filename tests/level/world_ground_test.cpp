// Ground pieces: the tile grid RandomGround lays, its colours, and the castle variant's half rows.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "content/world_templates.hpp"
#include "level/random_ground.hpp"
#include "platform/render.hpp"
#include "state/common.hpp"
#include "world_fixture.hpp"

namespace mf {
namespace {

using test::WorldTest;

// Builds a ground piece under the loader's object, lets one engine tick lay its tiles, then reads
// the result back from the piece's children named GroundTile. Tile i sits at row i / columns,
// column i % columns, and the checks on position, colour and boss rows all lean on that laying
// order. The hand-filled pieces go through Lay, while the track and boss pieces come from the real
// templates. The last test uses plain engines of its own instead of the fixture, because it has to
// compare a full run with a simulated one.
class RandomGroundTest : public WorldTest {
protected:
    // A ground piece with its tiles laid: they appear before the piece's first update.
    RandomGround& Lay(glm::vec2 size, glm::vec2 number, bool castle) {
        // The piece is a child of the loader, which stands at the world origin, so its local and
        // world positions agree.
        GameObject& piece = engine.CreateObject("piece", &loader.transform());
        auto& ground = piece.AddComponent<RandomGround>();
        ground._groundTemplate = TrackTileTemplate();
        ground._groundSize = size;
        ground._groundNumber = number;
        ground._isCastle = castle;
        // The fields must be filled before this tick, since the tiles are laid during it from
        // whatever size, number and variant the component holds then.
        engine.Tick(kFrame);
        return ground;
    }
    // Looks only at direct children of this one piece, so pieces laid earlier in the same test,
    // which stay in the engine, do not add to the count.
    std::vector<Transform*> Tiles(const Behaviour& ground) {
        return ChildrenNamed(ground.transform(), "GroundTile");
    }
};

struct TileLayout {
    const char* name;
    glm::vec2 size, number;
    bool castle;
    // Expected tiles in laying order (row by row, across first): x, z, scale x, scale z.
    std::vector<glm::vec4> tiles;
};

TEST_F(RandomGroundTest, LaysTheGridOfTheSizeAndNumberGiven) {
    // A tile is size / number wide, here 1 / 5 = 0.2, and the first centre lies half a tile inside
    // the edge: -0.5 + 0.1 = -0.4. The outer loop is z and the inner one x, matching the laying
    // order.
    std::vector<glm::vec4> fiveByFive;
    for (int j = 0; j < 5; ++j)
        for (int k = 0; k < 5; ++k)
            fiveByFive.push_back({-0.4f + 0.2f * k, -0.4f + 0.2f * j, 0.2f, 0.2f});
    // The fractional case has tiles 1 / 2.5 = 0.4 wide centred at -0.3, 0.1 and 0.5, so the last
    // spans 0.3 to 0.7. In the castle case the cells are 1 deep; the first row's cell runs from
    // -1.5 to -0.5, and its inner half, -1 to -0.5, has its centre at -0.75 and depth 0.5.
    const std::vector<TileLayout> cases = {
        {"defaults", {1, 1}, {5, 5}, false, fiveByFive},
        // The loop runs while k < 2.5: three columns, the last one past the piece's edge.
        {"fractional count",
         {1, 1},
         {2.5f, 1},
         false,
         {{-0.3f, 0, 0.4f, 1}, {0.1f, 0, 0.4f, 1}, {0.5f, 0, 0.4f, 1}}},
        // No column reaches 6, so the whole first and last rows are half tiles on the inner half of their
        // cells.
        {"castle, five columns",
         {1, 3},
         {5, 3},
         true,
         {{-0.4f, -0.75f, 0.2f, 0.5f},
          {-0.2f, -0.75f, 0.2f, 0.5f},
          {0, -0.75f, 0.2f, 0.5f},
          {0.2f, -0.75f, 0.2f, 0.5f},
          {0.4f, -0.75f, 0.2f, 0.5f},
          {-0.4f, 0, 0.2f, 1},
          {-0.2f, 0, 0.2f, 1},
          {0, 0, 0.2f, 1},
          {0.2f, 0, 0.2f, 1},
          {0.4f, 0, 0.2f, 1},
          {-0.4f, 0.75f, 0.2f, 0.5f},
          {-0.2f, 0.75f, 0.2f, 0.5f},
          {0, 0.75f, 0.2f, 0.5f},
          {0.2f, 0.75f, 0.2f, 0.5f},
          {0.4f, 0.75f, 0.2f, 0.5f}}},
        {"no tiles along", {1, 1}, {5, 0}, false, {}},
    };
    for (const TileLayout& c : cases) {
        SCOPED_TRACE(c.name);
        const RandomGround& ground = Lay(c.size, c.number, c.castle);
        const std::vector<Transform*> tiles = Tiles(ground);
        // Must stop the test on a mismatch, because the loop below indexes the expected list by
        // the number of tiles found.
        ASSERT_EQ(tiles.size(), c.tiles.size());
        for (size_t i = 0; i < tiles.size(); ++i) {
            SCOPED_TRACE("tile " + std::to_string(i));
            const glm::vec3 p = tiles[i]->localPosition();
            const glm::vec3 s = tiles[i]->localScale();
            EXPECT_NEAR(p.x, c.tiles[i].x, 1e-5f);
            EXPECT_EQ(p.y, 0.f);
            // The expected vec4 is packed as x, z, scale x, scale z, so its y member holds the
            // tile's z, its z member the x scale and its w member the z scale.
            EXPECT_NEAR(p.z, c.tiles[i].y, 1e-5f);
            EXPECT_NEAR(s.x, c.tiles[i].z, 1e-6f);
            EXPECT_EQ(s.y, 1.f) << "the tile keeps its own height";
            EXPECT_NEAR(s.z, c.tiles[i].w, 1e-6f);
        }
    }
}

TEST_F(RandomGroundTest, EachTileTakesARandomOneOfTheThreeColoursInLayingOrder) {
    Random replay(1);  // the engine's seed: nothing else draws before the tiles
    const RandomGround& ground = Lay({3, 3}, {15, 15}, false);
    const std::vector<Transform*> tiles = Tiles(ground);
    ASSERT_EQ(tiles.size(), 225u);
    std::map<int, int> used;
    for (Transform* tile : tiles) {
        // One draw per tile, in child order. An extra draw anywhere before or between the tiles
        // would shift every later pick and break the colour match.
        const int pick = replay.Range(0, 3);
        ++used[pick];
        const auto* renderer = tile->gameObject().GetComponentInChildren<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->color, RandomGround::_colorLst[static_cast<size_t>(pick)]);
    }
    EXPECT_EQ(used.size(), 3u) << "all three colours show on a large piece";
    EXPECT_EQ(RandomGround::_colorLst[0], Common::ColorFromHex("a49db3"));
    EXPECT_EQ(RandomGround::_colorLst[1], Common::ColorFromHex("afa8bd"));
    EXPECT_EQ(RandomGround::_colorLst[2], Common::ColorFromHex("9c93ad"));
}

TEST_F(RandomGroundTest, TilesAreLaidOnceEvenOverManyFrames) {
    const RandomGround& ground = Lay({1, 1}, {5, 5}, false);
    // These frames come on top of the one in Lay, so a piece that laid its tiles again on update
    // would show more than 25.
    engine.RunFrames(30);
    EXPECT_EQ(Tiles(ground).size(), 25u);
}

TEST_F(RandomGroundTest, TrackTileCoversItsUnitSquareAtTheTrackWidth) {
    GameObject& tile = engine.Instantiate(GroundTileTemplate(), &loader.transform());
    tile.transform().SetPosition({0, 0, 4});
    engine.Tick(kFrame);
    const std::vector<Transform*> tiles = ChildrenNamed(tile.transform(), "GroundTile");
    ASSERT_EQ(tiles.size(), 25u);
    for (Transform* t : tiles) {
        const glm::vec3 p = t->position();
        EXPECT_LT(std::abs(p.x), 0.5f);
        // The tile was moved to z = 4 after it was created and before the tick, and its unit
        // square therefore spans z 3.5 to 4.5. World positions are used here, not local ones.
        EXPECT_GT(p.z, 3.5f);
        EXPECT_LT(p.z, 4.5f);
        EXPECT_EQ(p.y, 0.f) << "soldiers stand on y = 0";
    }
}

TEST_F(RandomGroundTest, BossGroundKeepsTheMiddleFiveColumnsWholeWhereTheTrackMeetsIt) {
    GameObject& boss = engine.Instantiate(BossGroundTemplate(), &loader.transform());
    boss.transform().SetPosition({0, 0, 10});
    engine.Tick(kFrame);
    Transform* castle = boss.transform().Find("Castle");
    ASSERT_NE(castle, nullptr);
    EXPECT_GT(castle->localPosition().z, 0.5f) << "the castle stands behind the boss soldiers";
    EXPECT_FALSE(castle->gameObject().GetComponentsInChildren<MeshRenderer>().empty());

    const std::vector<Transform*> tiles = ChildrenNamed(boss.transform(), "GroundTile");
    ASSERT_EQ(tiles.size(), 225u);
    // Rows 0 and 14 are the first and last of fifteen, the two that the castle variant lays as
    // half tiles.
    for (int row : {0, 14}) {
        for (int col = 0; col < 15; ++col) {
            SCOPED_TRACE("row " + std::to_string(row) + " col " + std::to_string(col));
            const Transform& t = *tiles[static_cast<size_t>(row * 15 + col)];
            const bool whole = col >= 5 && col <= 9;
            // Fifteen rows of 0.2 centred on the piece put the outer centres at 7 * 0.2 = 1.4
            // either side. A half tile is 0.1 deep and hugs the inner side of its cell, so its
            // centre moves 0.05 inward, to -1.35 or 1.35.
            const float edge = row == 0 ? -1.4f : 1.4f;
            const float inward = row == 0 ? 0.05f : -0.05f;
            EXPECT_NEAR(t.localScale().z, whole ? 0.2f : 0.1f, 1e-6f);
            EXPECT_NEAR(t.localPosition().z, whole ? edge : edge + inward, 1e-5f);
        }
    }
    // Column 3 lies outside the whole columns 5 to 9, which shows that the halving depends on the
    // row as well as the column.
    EXPECT_NEAR(tiles[7 * 15 + 3]->localScale().z, 0.2f, 1e-6f) << "inner rows are whole";
}

// A simulation lays no tile (a look with no collider) but draws each tile's colour as the full ground
// does, so everything after it draws the same.
TEST(RandomGroundSimulated, LaysNoTileAndDrawsTheNumbersTheFullGroundDraws) {
    for (const bool castle : {false, true}) {
        // The scope lives only as long as one lay call, so the two engines below never have their
        // scopes open at the same time.
        const auto lay = [castle](Engine& engine) {
            Engine::Scope scope(engine);
            GameObject& piece = engine.CreateObject("piece");
            auto& ground = piece.AddComponent<RandomGround>();
            ground._groundTemplate = TrackTileTemplate();
            ground._groundSize = {3.f, 2.f};
            ground._groundNumber = {15.f, 10.f};
            ground._isCastle = castle;
            engine.Tick(1.f / 60.f);
            return piece.transform().childCount();
        };
        EngineConfig simulation;
        simulation.simulate = true;
        Engine full, simulated(simulation);
        EXPECT_EQ(lay(full), 150) << (castle ? "castle" : "track");
        EXPECT_EQ(lay(simulated), 0) << (castle ? "castle" : "track");
        // Equal generator states mean that both runs drew the same sequence, even though one of
        // them placed nothing. Both engines are new for each variant, so no draws carry over.
        EXPECT_EQ(simulated.random().state(), full.random().state()) << (castle ? "castle" : "track");
    }
}

}  // namespace
}  // namespace mf
