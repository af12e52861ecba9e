/*
 * Checks the readers that turn level and chunk JSON into typed values, and the geometry that
 * places chunk cells along the track. The layout and record tests run on values built in memory,
 * while the fixture tests write files into a temporary data folder and read them back through
 * Resources. Data flows from whole file to cell to record: ReadLevelFile then ReadGridCell, or
 * ReadChunkFile then ReadMapCell, ReadRecordType and a record reader. Bad data surfaces as a
 * DataError carrying resource, key and problem, while an index outside a chunk or grid surfaces as
 * std::invalid_argument.
 */
#include "level/level_file.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level/temp_data.hpp"
#include "platform/data_error.hpp"

namespace mf {
namespace {

using nlohmann::json;

// The map stays empty even when height is not 0, a mismatch ReadChunkFile would refuse. The layout
// tests get by with it because their expected values follow from width and height alone.
ChunkFile Sized(int width, int height) {
    return ChunkFile{width, height, json::array()};
}

TEST(LevelLayout, TwoTrackChunksThenBossChunk) {
    const TrackLayout layout = LayoutTrack({Sized(5, 10), Sized(5, 5)});
    // A chunk is one unit wide whatever its cell count, so its depth is height / width: 10/5 + 5/5
    // = 3. The ground tiles are that sum rounded up plus 6, here 9, and the boss ground lies one
    // further, at 10.
    EXPECT_FLOAT_EQ(layout.trackSum, 3.0f);
    EXPECT_EQ(layout.groundTiles, 9);
    EXPECT_FLOAT_EQ(layout.BossGroundZ(), 10.0f);
    ASSERT_EQ(layout.chunkStartZ.size(), 2u);
    // Chunks follow one another from z = 5.5, so the second starts at 5.5 + 10/5 = 7.5.
    EXPECT_FLOAT_EQ(layout.chunkStartZ[0], 5.5f);
    EXPECT_FLOAT_EQ(layout.chunkStartZ[1], 7.5f);

    for (int r = 0; r < 10; ++r) {
        // Row 0 is the far end of the chunk and the last row lies on its start. With cells of 1/5
        // = 0.2, row 9 is at 5.5 and row 0 at 7.3, one cell short of the next chunk's 7.5, so the
        // spacing carries on across the seam.
        EXPECT_NEAR(TrackCellPosition(5, 10, layout.chunkStartZ[0], r, 0).z, 5.5f + 0.2f * (9 - r), 1e-5f)
            << r;
    }
    // Columns are cell centres across a strip from -0.5 to 0.5: (c + 0.5) / 5 - 0.5 gives -0.4 for
    // column 0 and 0.4 for column 4.
    const float columns[] = {-0.4f, -0.2f, 0.0f, 0.2f, 0.4f};
    for (int c = 0; c < 5; ++c)
        EXPECT_NEAR(TrackCellPosition(5, 10, 5.5f, 0, c).x, columns[c], 1e-6f) << c;
    EXPECT_NEAR(TrackCellPosition(5, 5, layout.chunkStartZ[1], 4, 0).z, 7.5f, 1e-5f);
    EXPECT_NEAR(TrackCellPosition(5, 5, layout.chunkStartZ[1], 0, 0).z, 8.3f, 1e-5f);

    // Same centring with three columns: 0.5 / 3 - 0.5 = -1/3. The boss z comes from the tile count
    // rather than from chunkStartZ, and a single row sits at 9 + 0.5.
    const float bossColumns[] = {-1.0f / 3.0f, 0.0f, 1.0f / 3.0f};
    for (int c = 0; c < 3; ++c) {
        const glm::vec3 p = BossCellPosition(3, 1, layout.groundTiles, 0, c);
        EXPECT_NEAR(p.x, bossColumns[c], 1e-6f) << c;
        EXPECT_FLOAT_EQ(p.z, 9.5f) << c;
        EXPECT_EQ(p.y, 0.0f);
    }
}

TEST(LevelLayout, BossChunkOnly) {
    const TrackLayout layout = LayoutTrack({});
    // Without track chunks the sum is 0 and the 6 fixed tiles remain, which puts the boss ground
    // at 7. That tile count is the E of the rows below.
    EXPECT_EQ(layout.trackSum, 0.0f);
    EXPECT_EQ(layout.groundTiles, 6);
    EXPECT_FLOAT_EQ(layout.BossGroundZ(), 7.0f);
    EXPECT_FLOAT_EQ(BossCellPosition(1, 1, 6, 0, 0).z, 6.5f);
    // Rows spread evenly over E - 0.5 .. E + 1.5 whatever the chunk's height.
    EXPECT_FLOAT_EQ(BossCellPosition(1, 2, 6, 0, 0).z, 7.0f);
    // Row 0 is farthest again, and rows sit in the middle of equal bands. Two rows over 5.5 .. 7.5
    // get bands of 1, so the centres are 7 and 6.
    EXPECT_FLOAT_EQ(BossCellPosition(1, 2, 6, 1, 0).z, 6.0f);
    // Four rows get bands of 0.5, so the last one lies half a band past the near edge: 5.5 + 0.25
    // = 5.75.
    EXPECT_NEAR(BossCellPosition(2, 4, 6, 3, 0).z, 5.75f, 1e-5f);
}

TEST(LevelLayout, GroundTilesRoundTheTrackSumUp) {
    struct Case {
        const char* name;
        std::vector<ChunkFile> chunks;
        int tiles;
    };
    // In the fraction case 31/10 = 3.1 rounds up to 4, plus 6. In the tenths case ten additions of
    // 0.1f end slightly above 1, which rounds up to 2 and gives 8 tiles; a double sum would end
    // just below 1 and give 7. The type used for the sum is therefore part of the layout.
    const std::vector<Case> cases = {
        {"whole sum", {Sized(5, 15)}, 9},
        {"fraction", {Sized(10, 31)}, 10},
        {"float sum of tenths lands above 1", std::vector<ChunkFile>(10, Sized(10, 1)), 8},
        {"height 0 adds no depth", {Sized(5, 0)}, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutTrack(c.chunks).groundTiles, c.tiles) << c.name;

    // An empty chunk keeps its entry in chunkStartZ but takes no room, so the chunk after it
    // starts at the same 5.5.
    const TrackLayout withEmpty = LayoutTrack({Sized(5, 0), Sized(5, 5)});
    EXPECT_FLOAT_EQ(withEmpty.chunkStartZ[1], 5.5f);
}

TEST(LevelLayout, RejectsCellsOutsideTheChunk) {
    // Valid rows run from 0 to height - 1 and columns from 0 to width - 1. A height of 0 leaves no
    // valid row, so even row 0 is refused.
    EXPECT_THROW(TrackCellPosition(5, 0, 5.5f, 0, 0), std::invalid_argument);
    EXPECT_THROW(TrackCellPosition(5, 2, 5.5f, 2, 0), std::invalid_argument);
    EXPECT_THROW(TrackCellPosition(5, 2, 5.5f, 0, 5), std::invalid_argument);
    EXPECT_THROW(BossCellPosition(0, 1, 6, 0, 0), std::invalid_argument);
    EXPECT_THROW(BossCellPosition(3, 1, 6, -1, 0), std::invalid_argument);
}

TEST(LevelRecord, SoldierDefaultsAndKeys) {
    // Absent keys take defaults. The record reader does not ask for `type` either: this record has
    // one, the next has none, and both are accepted.
    const SoldierRecord bare = ReadSoldierRecord(json{{"type", "human"}});
    EXPECT_EQ(bare.warClass, "warrior");
    EXPECT_EQ(bare.mergeLevel, 1);
    EXPECT_FALSE(bare.isBoss);

    // 2.0 is a float in JSON but has a whole value, so it counts as an integer; 2.5 is refused in
    // the fault table below.
    const SoldierRecord full =
        ReadSoldierRecord(json::parse(R"({"warClass":"archer","mergeLevel":2.0,"isBoss":true})"));
    EXPECT_EQ(full.warClass, "archer");
    EXPECT_EQ(full.mergeLevel, 2);
    EXPECT_TRUE(full.isBoss);
}

TEST(LevelRecord, SawbladeDefaultsAndKeys) {
    const SawbladeRecord bare = ReadSawbladeRecord(json{{"type", "groundSawblade"}});
    EXPECT_EQ(bare.scale, 1.0f);
    EXPECT_EQ(bare.pos1, -0.5f);
    EXPECT_EQ(bare.pos2, 0.5f);
    EXPECT_EQ(bare.speed, 1.0f);
    EXPECT_EQ(bare.rotateSpeed, 112.5f);
    EXPECT_EQ(bare.startPos, 1);

    // Whole numbers such as 2 and 90 are accepted for the float fields.
    const SawbladeRecord full = ReadSawbladeRecord(
        json::parse(R"({"scale":2,"pos1":-0.25,"pos2":0.1,"speed":0.5,"rotateSpeed":90,"startPos":2})"));
    EXPECT_EQ(full.scale, 2.0f);
    EXPECT_EQ(full.pos1, -0.25f);
    // The stored value is a float, so it equals 0.1f exactly; a comparison with the double 0.1
    // would fail.
    EXPECT_EQ(full.pos2, 0.1f);
    EXPECT_EQ(full.speed, 0.5f);
    EXPECT_EQ(full.rotateSpeed, 90.0f);
    EXPECT_EQ(full.startPos, 2);
}

TEST(LevelRecord, FaultsNameResourceAndKey) {
    struct Case {
        bool soldier;
        const char* record;
        const char* key;
        const char* problem;
    };
    // An absent key means the default, but an explicit null is a fault. Integers must be whole,
    // then fit an int, then meet the minimum: 2.5 fails the first test, 3000000000 exceeds
    // 2147483647, and 0 is below the lowest merge level. Class names are case-sensitive, and
    // numbers and booleans do not stand in for one another. For scale, 1e300 is a valid double but
    // far above the float limit of about 3.4e38. The expected key is the cell path passed in, a
    // dot and the faulty key.
    const Case cases[] = {
        {true, R"({"warClass":null})", "map[3][1].warClass", "null value"},
        {true, R"({"warClass":2})", "map[3][1].warClass", "expected a string, got number 2"},
        {true, R"({"warClass":"Archer"})", "map[3][1].warClass",
         R"(unknown class "Archer" (expected "warrior", "tank" or "archer"))"},
        {true, R"({"mergeLevel":2.5})", "map[3][1].mergeLevel", "expected an integer, got number 2.5"},
        {true, R"({"mergeLevel":"2"})", "map[3][1].mergeLevel", "expected an integer, got string"},
        {true, R"({"mergeLevel":true})", "map[3][1].mergeLevel", "expected an integer, got boolean"},
        {true, R"({"mergeLevel":0})", "map[3][1].mergeLevel", "merge level must be at least 1"},
        {true, R"({"mergeLevel":3000000000})", "map[3][1].mergeLevel", "integer out of range"},
        {true, R"({"mergeLevel":1e300})", "map[3][1].mergeLevel", "integer out of range"},
        {true, R"({"isBoss":1})", "map[3][1].isBoss", "expected a boolean, got number 1"},
        {false, R"({"speed":null})", "map[3][1].speed", "null value"},
        {false, R"({"pos1":"left"})", "map[3][1].pos1", "expected a number, got string"},
        {false, R"({"scale":1e300})", "map[3][1].scale", "number out of range"},
        {false, R"({"startPos":2.5})", "map[3][1].startPos", "expected an integer, got number 2.5"},
    };
    for (const Case& c : cases) {
        const json record = json::parse(c.record);
        try {
            if (c.soldier) {
                ReadSoldierRecord(record, "Json/Chunks/squad", "map[3][1]");
            } else {
                ReadSawbladeRecord(record, "Json/Chunks/squad", "map[3][1]");
            }
            // The checks sit in the catch block, so without this line a reader that accepted the
            // bad record would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.record;
        } catch (const DataError& e) {
            EXPECT_EQ(e.resource(), "Json/Chunks/squad") << c.record;
            EXPECT_EQ(e.key(), c.key) << c.record;
            EXPECT_EQ(e.problem(), c.problem) << c.record;
        }
    }
}

TEST(LevelRecord, ClassNamesAndCellKinds) {
    // The index is the value GridCard::warClass holds, and -1 marks text that is not a class name.
    // Matching is exact, so a capital letter or a trailing space is enough to miss.
    const std::pair<const char*, int> classes[] = {
        {"warrior", 0}, {"tank", 1}, {"archer", 2}, {"Warrior", -1}, {"", -1}, {"archer ", -1},
    };
    for (const auto& [name, index] : classes)
        EXPECT_EQ(WarClassIndex(name), index) << name;

    struct Cell {
        const char* text;
        bool empty;
        bool record;
    };
    // Emptiness goes by JSON type, not by value: 7, -3 and the largest unsigned 64-bit number are
    // as empty as 0, while 0.0 is not because it parses as a float. Cells that are false in both
    // columns are the kinds the chunk reader rejects.
    const Cell cells[] = {
        {"0", true, false},      {"7", true, false},
        {"-3", true, false},     {"18446744073709551615", true, false},
        {"0.0", false, false},   {"null", false, false},
        {"\"0\"", false, false}, {"[]", false, false},
        {"true", false, false},  {"{}", false, true},
    };
    for (const Cell& c : cells) {
        const json cell = json::parse(c.text);
        EXPECT_EQ(IsEmptyCell(cell), c.empty) << c.text;
        EXPECT_EQ(IsRecordCell(cell), c.record) << c.text;
    }
}

TEST(LevelRecord, QuotedValuesStayOnOneAsciiLine) {
    EXPECT_EQ(QuoteValue("knight"), "\"knight\"");
    EXPECT_EQ(QuoteValue("a\nb"), "\"a\\nb\"");
    EXPECT_EQ(QuoteValue("\xc3\xa9"), "\"\\u00e9\"");
    const std::string longText = QuoteValue(std::string(200, 'x'));
    // The limit of 48 includes both quotes, and the closing quote has to survive the cut.
    EXPECT_LE(longText.size(), 48u);
    EXPECT_EQ(longText.back(), '"');
}

class LevelFileRead : public testing::Test {
protected:
    // The readers are called with "t/1" and "sub/squad" and add the Json/Levels/ or Json/Chunks/
    // prefix themselves; errors carry the full path.
    static constexpr const char* kLevel = "Json/Levels/t/1";
    static constexpr const char* kChunk = "Json/Chunks/sub/squad";

    void SetUp() override {
        // These files use the looser forms the readers accept: 2.0 as an integer, and the nonzero
        // integers 7 and 5 as empty cells.
        data.Write(kLevel, R"({"chunks": ["sub/squad", "boss"], "gridWidth": 3, "gridHeight": 2.0,
                              "grid": [[{"warClass": "archer", "mergeLevel": 2}, 0, 7],
                                       [0, {"warClass": "tank", "mergeLevel": 1}, 0]]})");
        data.Write(kChunk, R"({"width": 2, "height": 2,
                              "map": [[{"type": "human", "mergeLevel": 3}, 0], [5, {"type": "groundSawblade"}]]})");
    }

    // Writes `text` as the resource and expects the reader to fail on it naming `key`.
    void ExpectFault(const std::string& resource, const std::string& text, const std::string& key,
                     const std::string& problem) {
        // The bad text is left in place afterwards, so a good read later in the same test needs
        // the file written again.
        data.Write(resource, text);
        try {
            // Whatever is not kLevel goes to the chunk reader under the fixed name "sub/squad", so
            // `resource` must be kLevel or kChunk.
            if (resource == kLevel) {
                ReadLevelFile(resources, "t/1");
            } else {
                ReadChunkFile(resources, "sub/squad");
            }
            ADD_FAILURE() << "no error for " << text;
        } catch (const DataError& e) {
            EXPECT_EQ(e.resource(), resource) << text;
            EXPECT_EQ(e.key(), key) << text;
            EXPECT_EQ(e.problem(), problem) << text;
        }
    }

    // Members are built in the order declared, so `data` has to stand before `resources`, whose
    // initializer calls data.root().
    test::TempData data;
    Resources resources{data.root()};
};

TEST_F(LevelFileRead, LevelFileAndItsGrid) {
    // This succeeds although the fixture writes no "boss" chunk file: reading a level does not
    // require its chunks to exist.
    const LevelFile level = ReadLevelFile(resources, "t/1");
    EXPECT_EQ(level.chunks, (std::vector<std::string>{"sub/squad", "boss"}));
    EXPECT_EQ(level.gridWidth, 3);
    EXPECT_EQ(level.gridHeight, 2);

    const std::optional<GridCard> top = ReadGridCell(level, 0, 0, kLevel);
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(top->warClass, 2);
    EXPECT_EQ(top->mergeLevel, 2);
    // Slot (0, 2) holds 7, which is an empty slot and not a fault, so the result is an empty
    // optional.
    EXPECT_FALSE(ReadGridCell(level, 0, 2, kLevel).has_value());
    const std::optional<GridCard> bottom = ReadGridCell(level, 1, 1, kLevel);
    ASSERT_TRUE(bottom.has_value());
    EXPECT_EQ(bottom->warClass, 1);
    EXPECT_THROW(ReadGridCell(level, 2, 0, kLevel), std::invalid_argument);
}

TEST_F(LevelFileRead, ChunkFileAndItsCells) {
    const ChunkFile chunk = ReadChunkFile(resources, "sub/squad");
    EXPECT_EQ(chunk.width, 2);
    EXPECT_EQ(chunk.height, 2);
    // An empty cell comes back as nullptr, as with the 5 at (1, 0) below. A filled one is read in
    // two steps: its type first, then the fields that belong to that type.
    const json* soldier = ReadMapCell(chunk, 0, 0, kChunk);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(ReadRecordType(*soldier, kChunk, "map[0][0]"), "human");
    EXPECT_EQ(ReadSoldierRecord(*soldier).mergeLevel, 3);
    EXPECT_EQ(ReadMapCell(chunk, 1, 0, kChunk), nullptr);
    EXPECT_THROW(ReadMapCell(chunk, 0, 2, kChunk), std::invalid_argument);
}

// The parsed tree is kept between reads: whatever the file becomes after a good read is read anew.
TEST_F(LevelFileRead, ARereadSeesTheFileAsItIsNow) {
    // This good read gives the later ones something stale to return. The width is 2 here and 1 or
    // 3 in the steps, so an old result would show.
    ASSERT_EQ(ReadChunkFile(resources, "sub/squad").width, 2);
    struct Step {
        const char* text;  // nullptr: the file is gone
        int width;         // 0: the read fails with `problem`
        const char* problem;
    };
    // The same good text stands before and after the truncated one, so a failed read must neither
    // stick nor spoil the next good one. Height 0 with an empty map keeps the good files minimal.
    const std::vector<Step> steps = {
        {R"({"width": 1, "height": 0, "map": []})", 1, ""},
        {R"({"width": 1, "height": 0, "map": [)", 0, "not valid JSON"},
        {R"({"width": 1, "height": 0, "map": []})", 1, ""},
        {R"([1, 2])", 0, "expected a JSON object, got array"},
        {nullptr, 0, "missing resource"},
        {R"({"width": 3, "height": 0, "map": []})", 3, ""},
    };
    for (const Step& step : steps) {
        const std::string shown = step.text ? step.text : "(removed)";
        if (step.text)
            data.Write(kChunk, step.text);
        else
            data.Remove(kChunk);
        try {
            const ChunkFile chunk = ReadChunkFile(resources, "sub/squad");
            // The reader refuses widths below 1, so a step with width 0 fails here if its read
            // wrongly succeeds.
            EXPECT_EQ(chunk.width, step.width) << shown;
        } catch (const DataError& e) {
            EXPECT_EQ(step.width, 0) << shown << ": " << e.what();
            EXPECT_EQ(e.resource(), kChunk) << shown;
            // A substring is enough because a syntax fault adds its detail in brackets after these
            // words.
            EXPECT_NE(e.problem().find(step.problem), std::string::npos) << shown << ": " << e.what();
        }
    }
}

TEST_F(LevelFileRead, LevelFileFaults) {
    // Faults of the file as a whole have an empty key. 1e400 follows JSON's number grammar but
    // overflows a double, so parsing stops there and the missing grid keys are not what gets
    // reported.
    const std::pair<const char*, const char*> texts[] = {
        {"{", "not valid JSON (unexpected end of text)"},
        {"[1, 2]", "expected a JSON object, got array"},
        {R"({"chunks": ["a"], "gridWidth": 1e400})", "not valid JSON (a number is out of range)"},
    };
    for (const auto& [text, problem] : texts)
        ExpectFault(kLevel, text, "", problem);

    const json valid = json::parse(R"({"chunks": ["boss"], "gridWidth": 3, "gridHeight": 2,
                                       "grid": [[0, 0, 0], [0, 0, 0]]})");
    struct Case {
        std::function<void(json&)> breakIt;
        const char* key;
        const char* problem;
    };
    // The reader throws at the first fault, so the order of checks shows. With gridHeight 0 the
    // two rows disagree as well, yet gridHeight is named. With gridHeight 3 the size itself is
    // valid, so the mismatch is put on grid. A plain 0 is an empty slot inside a row but cannot
    // replace a row.
    const Case cases[] = {
        {[](json& j) { j.erase("chunks"); }, "chunks", "missing key"},
        {[](json& j) { j["chunks"] = nullptr; }, "chunks", "null value"},
        {[](json& j) { j["chunks"] = "boss"; }, "chunks", "expected an array of strings, got string"},
        {[](json& j) { j["chunks"] = json::array(); }, "chunks", "empty: the boss chunk is required"},
        {[](json& j) {
             j["chunks"] = {"a", "b", 3};
         },
         "chunks[2]", "expected a string, got number 3"},
        {[](json& j) { j["gridWidth"] = "3"; }, "gridWidth", "expected an integer, got string"},
        {[](json& j) { j["gridWidth"] = 2.5; }, "gridWidth", "expected an integer, got number 2.5"},
        {[](json& j) { j["gridHeight"] = 0; }, "gridHeight", "must be at least 1"},
        {[](json& j) { j.erase("grid"); }, "grid", "missing key"},
        {[](json& j) { j["gridHeight"] = 3; }, "grid", "has 2 rows, expected 3"},
        {[](json& j) { j["grid"][1].erase(0); }, "grid[1]", "has 2 cells, expected 3"},
        {[](json& j) { j["grid"][0] = 0; }, "grid[0]", "expected an array, got number 0"},
    };
    for (const Case& c : cases) {
        json broken = valid;
        c.breakIt(broken);
        ExpectFault(kLevel, broken.dump(), c.key, c.problem);
    }

    data.Remove(kLevel);
    // The error names the prefix plus the name exactly as given, with the ".." left in.
    for (const std::string name : {"t/1", "../t/1"}) {
        try {
            ReadLevelFile(resources, name);
            ADD_FAILURE() << name;
        } catch (const DataError& e) {
            EXPECT_EQ(e.resource(), "Json/Levels/" + name);
            EXPECT_EQ(e.problem(), "missing resource") << name;
        }
    }
}

TEST_F(LevelFileRead, GridCellFaults) {
    struct Case {
        const char* cell;
        const char* key;
        const char* problem;
    };
    // Unlike a soldier record, a card has no defaults: ReadSoldierRecord would fill in "warrior"
    // and 1 where these cases report a missing key.
    const Case cases[] = {
        {R"({"mergeLevel": 1})", "grid[0][2].warClass", "missing key"},
        {R"({"warClass": "archer"})", "grid[0][2].mergeLevel", "missing key"},
        {R"({"warClass": "knight", "mergeLevel": 1})", "grid[0][2].warClass",
         R"(unknown class "knight" (expected "warrior", "tank" or "archer"))"},
        {R"({"warClass": "tank", "mergeLevel": null})", "grid[0][2].mergeLevel", "null value"},
        {"0.0", "grid[0][2]", "expected an integer (empty slot) or a card object, got number 0.0"},
        {"null", "grid[0][2]", "expected an integer (empty slot) or a card object, got null"},
    };
    for (const Case& c : cases) {
        // Two empty slots come first so that the tested cell lands in column 2, as the expected
        // keys say.
        data.Write(kLevel,
                   std::string(R"({"chunks": ["boss"], "gridWidth": 3, "gridHeight": 1, "grid": [[0, 0, )") +
                       c.cell + "]]}");
        // This stands outside the try because a bad card does not stop the file from being read;
        // it is judged when ReadGridCell asks for it.
        const LevelFile level = ReadLevelFile(resources, "t/1");
        try {
            ReadGridCell(level, 0, 2, kLevel);
            ADD_FAILURE() << "no error for " << c.cell;
        } catch (const DataError& e) {
            EXPECT_EQ(e.key(), c.key) << c.cell;
            EXPECT_EQ(e.problem(), c.problem) << c.cell;
        }
    }
}

TEST_F(LevelFileRead, ChunkFileFaults) {
    struct Case {
        const char* text;
        const char* key;
        const char* problem;
    };
    // Width must be at least 1, but height may be 0. Wrong cell kinds are caught by the file
    // reader itself, unlike in a level's grid. The bad cell is in the last row and column of a 2
    // by 4 map, so the scan has to reach the end to find it.
    const Case cases[] = {
        {R"({"height": 1, "map": [[0]]})", "width", "missing key"},
        {R"({"width": 0, "height": 0, "map": []})", "width", "must be at least 1"},
        {R"({"width": 1, "height": -1, "map": []})", "height", "must not be negative"},
        {R"({"width": 1, "height": null, "map": []})", "height", "null value"},
        {R"({"width": 1, "height": 1, "map": {}})", "map", "expected an array, got object"},
        {R"({"width": 1, "height": 2, "map": [[0]]})", "map", "has 1 rows, expected 2"},
        {R"({"width": 2, "height": 4, "map": [[0, 0], [0, 0], [0, 0], [0, null]]})", "map[3][1]",
         "expected an integer (empty cell) or a record object, got null"},
        {R"({"width": 2, "height": 4, "map": [[0, 0], [0, 0], [0, 0], [0, 0.0]]})", "map[3][1]",
         "expected an integer (empty cell) or a record object, got number 0.0"},
        {R"({"width": 2, "height": 4, "map": [[0, 0], [0, 0], [0, 0], [0, "human"]]})", "map[3][1]",
         "expected an integer (empty cell) or a record object, got string"},
    };
    for (const Case& c : cases)
        ExpectFault(kChunk, c.text, c.key, c.problem);

    // Zero rows agree with an empty map, so a chunk without depth is valid. ParseChunkFile works
    // on a tree that is already parsed.
    const ChunkFile empty = ParseChunkFile(json::parse(R"({"width": 3, "height": 0, "map": []})"), kChunk);
    EXPECT_EQ(empty.height, 0);
}

TEST(LevelFileRecordType, MissingOrNotAString) {
    // The type has no default, because it decides which record reader applies; leaving it out is a
    // fault, unlike leaving out mergeLevel.
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "missing key"},
        {R"({"type": null})", "null value"},
        {R"({"type": 3})", "expected a string, got number 3"},
    };
    for (const auto& [record, problem] : cases) {
        try {
            ReadRecordType(json::parse(record), "Json/Chunks/squad", "map[0][1]");
            ADD_FAILURE() << record;
        } catch (const DataError& e) {
            EXPECT_EQ(e.key(), "map[0][1].type") << record;
            EXPECT_EQ(e.problem(), problem) << record;
        }
    }
}

}  // namespace
}  // namespace mf
