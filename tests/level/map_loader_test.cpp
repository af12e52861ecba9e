// The level build: where the loader puts tiles, walls, landscape and the records of each chunk.

#include "level/map_loader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/game_app.hpp"
#include "level/temp_data.hpp"
#include "platform/log.hpp"

namespace mf {
namespace {

using nlohmann::json;

// A chunk of the given size whose cells hold `record` where `filled(r, c)` says so.
std::string Chunk(int width, int height, const std::function<bool(int, int)>& filled,
                  const json& record = {{"type", "human"}}) {
    // Both callbacks receive row first, column second. A height of 0 skips the loop and leaves map
    // as an empty array, which is still valid JSON.
    json map = json::array();
    for (int r = 0; r < height; ++r) {
        json row = json::array();
        for (int c = 0; c < width; ++c)
            row.push_back(filled(r, c) ? record : json(0));
        map.push_back(row);
    }
    return json{{"width", width}, {"height", height}, {"map", map}}.dump();
}

// Lets a chunk add depth to the track without placing a soldier.
const auto kNone = [](int, int) { return false; };
const auto kAll = [](int, int) { return true; };

// Fixture that writes a level into its own data root and runs the real game start on it, so the
// tests read what the loader built instead of calling its steps. A test writes its chunk files
// first, then calls Build, then looks at loader.
class MapLoaderTest : public ::testing::Test {
protected:
    // Writes the first level with these chunk names and builds it the way the game does.
    void Build(const std::vector<std::string>& chunks) {
        // The last name in chunks is the boss chunk; the ones before it make up the track, in
        // order.
        data.Write(
            "Json/Levels/Real/Prototype/1-1",
            json{{"chunks", chunks}, {"gridWidth", 3}, {"gridHeight", 1}, {"grid", {{0, 0, 0}}}}.dump());
        EngineConfig config;
        config.dataRoot = data.root();
        engine = std::make_unique<Engine>(config);
        scope.emplace(*engine);
        StartGame(*engine, "GamePlay");
        // The loader is looked up after one tick, once the scene that StartGame asked for has had
        // a frame to run.
        engine->Tick(1.f / 60.f);
        // ASSERT_TRUE needs a function returning void, so Build hands the loader over through a
        // member.
        ASSERT_TRUE(MapLoader::instance);
        loader = MapLoader::instance.get();
    }
    // Keeps the order of placed(), which the tests compare by index. Records of another type or
    // without a live object are skipped, so the result can be shorter than placed().
    std::vector<glm::vec3> PlacedPositions(const std::string& type) const {
        std::vector<glm::vec3> out;
        for (const auto& p : loader->placed())
            if (p.type == type && p.object) out.push_back(p.object->transform().position());
        return out;
    }
    std::vector<std::string> Errors() const { return log.Texts(LogLevel::Error); }

    // Members are destroyed in reverse order: the scope ends before its engine, and the log
    // capture and data directory outlive both.
    test::TempData data;
    LogCapture log;
    std::unique_ptr<Engine> engine;
    std::optional<Engine::Scope> scope;
    MapLoader* loader = nullptr;
};

// Depth is height divided by width, so the track is 10/5 + 5/5 = 3 deep. The tiles end at E = 6 +
// 3 = 9.
TEST_F(MapLoaderTest, TwoTrackChunksAndABossChunkLandWhereTheFormatSays) {
    // 5 wide, 10 high: 2 units deep; 5 wide, 5 high: 1 unit deep. S = 3, E = 9.
    data.Write("Json/Chunks/deep",
               Chunk(5, 10, [](int r, int c) { return (r == 0 && c == 0) || (r == 9 && c == 4); }));
    data.Write("Json/Chunks/short", Chunk(5, 5, [](int r, int c) { return c == 2 && (r == 0 || r == 4); }));
    data.Write("Json/Chunks/boss", Chunk(3, 1, kAll));
    Build({"deep", "short", "boss"});
    EXPECT_TRUE(Errors().empty()) << Errors().front();

    ASSERT_EQ(loader->groundTiles().size(), 9u);
    // One tile stands at each whole z from 0 to 8.
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(loader->groundTiles()[i]->transform().position().z, float(i));
    ASSERT_TRUE(loader->bossGround());
    // The boss ground is centred one unit past E: 9 + 1 = 10.
    EXPECT_EQ(loader->bossGround()->transform().position(), glm::vec3(0.f, 0.f, 10.f));

    const std::vector<glm::vec3> soldiers = PlacedPositions("human");
    // Each pair is x, z. A track cell stands at x = (c + 0.5) / width - 0.5 and z = start +
    // (height - 1 - r) / width, so row 0 is farthest away. In the first chunk, starting at 5.5,
    // row 0 gives 5.5 + 9/5 = 7.3 and column 0 gives 0.1 - 0.5 = -0.4. The second chunk starts 2
    // units later, at 7.5. The boss row stands at E + 0.5.
    const std::vector<glm::vec2> expected = {{-0.4f, 7.3f},      {0.4f, 5.5f}, {0.f, 8.3f},      {0.f, 7.5f},
                                             {-1.f / 3.f, 9.5f}, {0.f, 9.5f},  {1.f / 3.f, 9.5f}};
    ASSERT_EQ(soldiers.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(soldiers[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(soldiers[i].z, expected[i].y, 1e-5f) << i;
    }
    // The chunk files carry no isBoss field, so a true value comes from the loader. The first four
    // records belong to the track, the last three to the boss chunk.
    for (size_t i = 0; i < loader->placed().size(); ++i)
        EXPECT_EQ(loader->placed()[i].record.value("isBoss", false), i >= 4) << i;

    // The landscape covers z = 0 to L = E + 20, its walls reach up to y = 3.
    ASSERT_TRUE(loader->landscape());
    // The plane is 10 units long at scale 1, so L = 29 gives a z scale of 2.9 and a centre at
    // 14.5.
    EXPECT_EQ(loader->landscape()->transform().localScale(), glm::vec3(1.f, 0.5f, 2.9f));
    EXPECT_FLOAT_EQ(loader->landscape()->transform().position().z, 14.5f);
    ASSERT_EQ(loader->wallList.size(), 3u);
    const float groundY = loader->landscape()->transform().position().y;
    // The far wall closes the end at z = L; the side walls run along x = -5 and x = 5, centred on
    // the landscape.
    const glm::vec3 wallBases[] = {{0.f, groundY, 29.f}, {-5.f, groundY, 14.5f}, {5.f, groundY, 14.5f}};
    for (size_t i = 0; i < 3; ++i) {
        const Transform& wall = loader->wallList[i]->transform();
        EXPECT_NEAR(wall.position().x, wallBases[i].x, 1e-5f) << i;
        EXPECT_NEAR(wall.position().z, wallBases[i].z, 1e-5f) << i;
        // Centre plus half the height is the top edge, so this holds whatever height the wall
        // needs to reach down to the ground.
        EXPECT_NEAR(wall.position().y + wall.localScale().y * 0.5f, 3.f, 1e-5f) << i;
    }
}

// The tile count is 6 plus the track depth rounded up, and the boss ground lies one unit beyond
// that count. A depth of 3.1 rounds up to 4, which gives 10 tiles and z = 11.
TEST_F(MapLoaderTest, GroundTilesFollowTheCeilingOfTheTrackDepth) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> chunks;  // width, height of each track chunk
        size_t tiles;
        float bossGroundZ;
    };
    const std::vector<Case> cases = {
        {"boss chunk only", {}, 6, 7.f},
        {"whole depth 3", {{5, 10}, {5, 5}}, 9, 10.f},
        {"fractional 3.1", {{10, 31}}, 10, 11.f},
        // Ten tenths sum to just above 1 in 32-bit floats.
        {"ten thin chunks", std::vector<std::pair<int, int>>(10, {10, 1}), 8, 9.f},
        {"a chunk of height 0 adds nothing", {{3, 0}, {1, 1}}, 7, 8.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names;
        for (size_t i = 0; i < c.chunks.size(); ++i) {
            // The names repeat from case to case; Write replaces the earlier file.
            names.push_back("t" + std::to_string(i));
            // Empty: the depth is what counts, and a 10 x 31 chunk full of soldiers is past a level's limit.
            data.Write("Json/Chunks/" + names.back(), Chunk(c.chunks[i].first, c.chunks[i].second, kNone));
        }
        data.Write("Json/Chunks/boss", Chunk(1, 1, kAll));
        // The boss chunk has to come last in the list.
        names.push_back("boss");
        Build(names);
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(loader->groundTiles().size(), c.tiles);
        EXPECT_FLOAT_EQ(loader->bossGround()->transform().position().z, c.bossGroundZ);
        EXPECT_FLOAT_EQ(loader->landscape()->transform().localScale().z, (float(c.tiles) + 20.f) / 10.f);
        // The boss chunk's single record stands in the middle of the 2 units around E + 0.5.
        const std::vector<glm::vec3> soldiers = PlacedPositions("human");
        ASSERT_FALSE(soldiers.empty());
        EXPECT_FLOAT_EQ(soldiers.back().z, float(c.tiles) + 0.5f);
        engine.reset();
        // Drops this case's messages so that the next one starts with an empty error list.
        log.Clear();
    }
}

// A height of 0 over a width of 4 is a depth of 0, so the next chunk still begins at 5.5. Its
// single cell has x = 0.5 / 1 - 0.5 = 0.
TEST_F(MapLoaderTest, TheTrackAfterAHeightZeroChunkStartsAt5_5) {
    data.Write("Json/Chunks/empty", R"({"width": 4, "height": 0, "map": []})");
    data.Write("Json/Chunks/one", Chunk(1, 1, kAll));
    data.Write("Json/Chunks/boss", Chunk(1, 1, kNone));
    Build({"empty", "one", "boss"});
    const std::vector<glm::vec3> soldiers = PlacedPositions("human");
    // The boss chunk is empty here, so the one soldier must be from the second track chunk.
    ASSERT_EQ(soldiers.size(), 1u);
    EXPECT_FLOAT_EQ(soldiers[0].z, 5.5f);
    EXPECT_FLOAT_EQ(soldiers[0].x, 0.f);
}

TEST_F(MapLoaderTest, ABrokenLevelLogsOneErrorKeepsWhatWasPlacedAndTheGameRuns) {
    data.Write("Json/Chunks/good", Chunk(2, 1, kAll));
    // Just column 1 of row 0 holds the unknown type, so the error has to point at map[0][1].
    data.Write("Json/Chunks/bad", Chunk(
                                      2, 1, [](int, int c) { return c == 1; }, json{{"type", "dragon"}}));
    data.Write("Json/Chunks/boss", Chunk(1, 1, kAll));
    Build({"good", "bad", "boss"});
    const std::vector<std::string> errors = Errors();
    // One fault gives one message that names the resource, the cell and the value, enough to find
    // the mistake in the data.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Json/Chunks/bad"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("map[0][1]"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("dragon"), std::string::npos) << errors[0];
    EXPECT_EQ(PlacedPositions("human").size(), 2u) << "the first chunk's soldiers stay";
    // The tiles are laid before the records are placed: two chunks of depth 1/2 make 1, so 6 + 1 =
    // 7 tiles exist in spite of the fault.
    EXPECT_EQ(loader->groundTiles().size(), 7u);
    EXPECT_FALSE(loader->bossGround()) << "building stopped at the fault";
    // Two seconds of play on the half-built level; an exception from any tick fails the test.
    for (int i = 0; i < 120; ++i)
        engine->Tick(1.f / 60.f);
}

// Unlike a bad record, a chunk that can't be found ends the build before the first tile is laid.
TEST_F(MapLoaderTest, AMissingChunkNamesItsResource) {
    data.Write("Json/Chunks/boss", Chunk(1, 1, kAll));
    Build({"nowhere", "boss"});
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Json/Chunks/nowhere"), std::string::npos) << errors[0];
    EXPECT_TRUE(loader->groundTiles().empty());
}

}  // namespace
}  // namespace mf
