// The built-world dump: what a level designer reads back to check a level.

#include "app/level_dump.hpp"

#include <gtest/gtest.h>

#include "app/options.hpp"
#include "level/temp_data.hpp"
#include "platform/resources.hpp"

namespace mf {
namespace {

using json = nlohmann::ordered_json;

// Levels are asked for by index from 0, so 0 is the file 1-1. The checks on objects are bounds
// that each one must meet rather than exact places.
TEST(LevelDump, ShippedFirstLevelListsItsWorldAndStartingCards) {
    Options options;
    const json dump = DumpLevel(options, 0);
    EXPECT_EQ(dump["level"], "Real/Prototype/1-1");
    ASSERT_TRUE(dump["groundTiles"].is_array());
    EXPECT_FALSE(dump["groundTiles"].empty());
    EXPECT_EQ(dump["bossGround"].size(), 3u);
    EXPECT_EQ(dump["walls"].size(), 3u);
    int bosses = 0;
    for (const json& o : dump["objects"]) {
        // Indexing a const json by a key it lacks is undefined, so the key is asserted before it
        // is read. For the same reason mergeLevel and isBoss are read only from humans.
        ASSERT_TRUE(o.contains("type"));
        if (o["type"] == "human") {
            EXPECT_GE(o["mergeLevel"].get<int>(), 1);
            bosses += o["isBoss"].get<bool>() ? 1 : 0;
        }
        EXPECT_GE(o["x"].get<float>(), -0.5f);
        EXPECT_LE(o["x"].get<float>(), 0.5f);
    }
    EXPECT_GE(bosses, 1);
    // 5 x 3 grid with two archers on the bottom row (slot row 0).
    ASSERT_EQ(dump["slots"].size(), 15u);
    // An empty slot is still listed, with a null card, so the 15 slots hold 2 cards and 13 nulls.
    // Nulls are skipped before any field of the card is read.
    int cards = 0;
    for (const json& s : dump["slots"]) {
        if (s["card"].is_null()) continue;
        ++cards;
        EXPECT_EQ(s["card"]["warClass"], "archer");
        EXPECT_EQ(s["card"]["mergeLevel"], 1);
        EXPECT_EQ(s["y"], 0) << "the file's last row is the bottom row";
    }
    EXPECT_EQ(cards, 2);
}

// A small level is written over the shipped 1-2 and dumped by index 1, so each expected number
// follows from the few cells below. The 0 in its grid is an empty slot.
TEST(LevelDump, OtherDataDirectoriesAreBuiltAsWritten) {
    test::TempData data;
    // The copy comes first: the writes after it replace or add single files, and the rest of the
    // data stays as shipped.
    data.CopyFrom(Resources::DefaultRoot());
    data.Write("Json/Levels/Real/Prototype/1-2",
               R"({"chunks": ["pair", "last"], "gridWidth": 2, "gridHeight": 1,
                   "grid": [[{"warClass": "tank", "mergeLevel": 3}, 0]]})");
    data.Write("Json/Chunks/pair",
               R"({"width": 2, "height": 1, "map": [[{"type": "human", "warClass": "archer",
                   "mergeLevel": 2}, {"type": "groundSawblade"}]]})");
    data.Write("Json/Chunks/last", R"({"width": 1, "height": 1, "map": [[{"type": "human"}]]})");
    Options options;
    options.dataDir = data.root().string();
    const json dump = DumpLevel(options, 1);
    // S = 0.5: seven tiles, the boss ground at z = 8.
    EXPECT_EQ(dump["groundTiles"].size(), 7u);
    EXPECT_FLOAT_EQ(dump["bossGround"][2].get<float>(), 8.f);
    // Objects come in the order of the chunks and, within a row, of the cells: archer, sawblade,
    // then the human of the last chunk. The indices below depend on that order.
    ASSERT_EQ(dump["objects"].size(), 3u);
    EXPECT_EQ(dump["objects"][0]["warClass"], "archer");
    EXPECT_EQ(dump["objects"][0]["mergeLevel"], 2);
    // Cells are 0.5 wide and the row is centred on x = 0, so two cells span -0.5 to 0.5 and the
    // left one has its centre at -0.25.
    EXPECT_FLOAT_EQ(dump["objects"][0]["x"].get<float>(), -0.25f);
    EXPECT_FLOAT_EQ(dump["objects"][0]["z"].get<float>(), 5.5f);
    EXPECT_EQ(dump["objects"][1]["type"], "groundSawblade");
    // The chunk gives this human nothing but its type; being the boss comes from the build, not
    // from a field in the file.
    EXPECT_EQ(dump["objects"][2]["isBoss"], true);
    EXPECT_FLOAT_EQ(dump["objects"][2]["z"].get<float>(), 7.5f);
    ASSERT_EQ(dump["slots"].size(), 2u);
    EXPECT_EQ(dump["slots"][0]["card"]["warClass"], "tank");
    EXPECT_EQ(dump["slots"][0]["card"]["mergeLevel"], 3);
    EXPECT_TRUE(dump["slots"][1]["card"].is_null());
}

// The level names a chunk that has no file. The failure must reach the caller as an exception,
// std::runtime_error or a type derived from it, so no partly filled dump is returned.
TEST(LevelDump, ALevelThatDoesNotBuildIsAFailureNotAHalfDump) {
    test::TempData data;
    data.CopyFrom(Resources::DefaultRoot());
    data.Write("Json/Levels/Real/Prototype/1-1",
               R"({"chunks": ["missing"], "gridWidth": 1, "gridHeight": 1, "grid": [[0]]})");
    Options options;
    options.dataDir = data.root().string();
    EXPECT_THROW(DumpLevel(options, 0), std::runtime_error);
}

}  // namespace
}  // namespace mf
