// Files at and past the limits of what the game reads: the validator and the level build refuse the
// same things with the same FILE: key: problem line, and nothing past a limit crashes or stalls.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/game_app.hpp"
#include "app/level_dump.hpp"
#include "content/template_table.hpp"
#include "level/data_limits.hpp"
#include "level/level_file.hpp"
#include "level/level_validator.hpp"
#include "level/temp_data.hpp"
#include "platform/limited_json.hpp"
#include "platform/log.hpp"

namespace mf {
namespace {

using nlohmann::json;

// The level a new game starts with: BuildAndPlay never names it, and DumpLevel reaches it as level
// 0. The tests therefore write their data under this path.
const std::string kLevel = "Real/Prototype/1-1";

// Nested(3) gives [[[]]]. It is built as plain text, so even 100000 levels cost no recursion here.
std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// A one-cell chunk holding `record` as raw JSON text, so any depth or size can be written.
std::string OneCellChunk(const std::string& recordText) {
    return R"({"width": 1, "height": 1, "map": [[)" + recordText + "]]}";
}

// The keys are appended straight after the type, so a non-empty argument must begin with a comma,
// as in `, "scale": 0`.
std::string Saw(const std::string& keys) {
    return OneCellChunk(R"({"type": "groundSawblade")" + keys + "}");
}

// One cell wide and all empty, since 0 stands for a cell without a record. Only the height can
// then break a limit.
std::string TallChunk(int height) {
    json map = json::array();
    for (int r = 0; r < height; ++r)
        map.push_back(json::array({0}));
    return json{{"width", 1}, {"height", height}, {"map", map}}.dump();
}

// A level as the limits see it: its grid, its chunk list and the chunks' sizes and records.
struct LevelShape {
    // The defaults make a small level that breaks no limit: one card of merge level 1 and a single
    // empty track cell. A case changes just what it tests.
    int gridWidth = 1, gridHeight = 1, cardLevel = 1;
    int trackUses = 1;  // how often the chunk "track" is listed before the boss chunk
    int trackWidth = 1, trackHeight = 1;
    std::vector<json> trackRecords;  // filled into "track" row by row
};

json Chunk(int width, int height, const std::vector<json>& records) {
    json map = json::array();
    for (int r = 0; r < height; ++r) {
        json row = json::array();
        for (int c = 0; c < width; ++c) {
            // Records fill the cells row by row: with a width of 20, row 1, column 3 takes record
            // 23. Cells past the end of the list stay empty, and records that do not fit the chunk
            // are dropped without notice, so a shape must be made large enough for its records.
            const size_t i = static_cast<size_t>(r * width + c);
            row.push_back(i < records.size() ? records[i] : json(0));
        }
        map.push_back(row);
    }
    return json{{"width", width}, {"height", height}, {"map", map}};
}

std::vector<json> Records(int count, const json& record) {
    return std::vector<json>(static_cast<size_t>(count), record);
}

const json kSoldier = {{"type", "human"}};
const json kSaw = {{"type", "groundSawblade"}};

class DataLimits : public ::testing::Test {
protected:
    // The level runs one track chunk "track" and a boss chunk with one soldier.
    void WriteLevel(const std::string& trackChunk) {
        // The names and the grid are fixed and valid, so a problem can come only from the track
        // chunk passed in. A later call writes the same three files again, which lets a loop reuse
        // the fixture.
        data.Write("Json/Levels/" + kLevel, json{{"chunks", {"track", "boss"}},
                                                 {"gridWidth", 1},
                                                 {"gridHeight", 1},
                                                 {"grid", {{{{"warClass", "warrior"}, {"mergeLevel", 1}}}}}}
                                                .dump());
        data.Write("Json/Chunks/boss", OneCellChunk(R"({"type": "human"})"));
        data.Write("Json/Chunks/track", trackChunk);
    }
    void WriteShape(const LevelShape& shape) {
        json chunks = json::array();
        for (int i = 0; i < shape.trackUses; ++i)
            chunks.push_back("track");
        chunks.push_back("boss");
        json grid = json::array();
        for (int r = 0; r < shape.gridHeight; ++r) {
            json row = json::array();
            // Every card gets the same merge level, so with the default 1 x 1 grid a level past
            // the limit gives one problem and not several.
            for (int c = 0; c < shape.gridWidth; ++c)
                row.push_back(json{{"warClass", "warrior"}, {"mergeLevel", shape.cardLevel}});
            grid.push_back(row);
        }
        data.Write("Json/Levels/" + kLevel, json{{"chunks", chunks},
                                                 {"gridWidth", shape.gridWidth},
                                                 {"gridHeight", shape.gridHeight},
                                                 {"grid", grid}}
                                                .dump());
        // The boss chunk adds one soldier, one record and one listed chunk to the level's totals.
        // Cases that count these leave room for it with v - 1.
        data.Write("Json/Chunks/boss", OneCellChunk(R"({"type": "human"})"));
        data.Write("Json/Chunks/track",
                   Chunk(shape.trackWidth, shape.trackHeight, shape.trackRecords).dump());
    }
    std::vector<std::string> ValidatorLines() const {
        // The files are opened afresh on each call, so the lines reflect what the test wrote last.
        const Resources resources(data.root());
        std::vector<std::string> lines;
        for (const ValidationProblem& p : ValidateLevels(resources, {kLevel}, GameTemplateKeys()))
            lines.push_back(FormatProblem(p));
        return lines;
    }
    // Builds the level as the game does and plays `frames` frames; returns the errors logged.
    std::vector<std::string> BuildAndPlay(int frames) {
        // The capture starts before the engine exists, so errors from its construction and from
        // the level build are caught as well as those from the frames played.
        LogCapture log;
        EngineConfig config;
        config.dataRoot = data.root();
        Engine engine(config);
        StartGame(engine, "GamePlay");
        for (int i = 0; i < frames; ++i)
            engine.Tick(1.f / 60.f);
        return log.Texts(LogLevel::Error);
    }

    test::TempData data;
};

TEST_F(DataLimits, PastALimitTheValidatorAndTheBuildGiveTheSameLine) {
    struct Case {
        const char* name;
        std::string chunk;
        std::string line;  // the validator's one line, which the build's error must hold too
    };
    const std::string file = "Json/Chunks/track: ";
    // The root object, the map, its row and the record take the first 4 levels, and the notes
    // array is the 5th. The first array past 64 is therefore 60 steps further in, which is
    // kMaxJsonDepth - 4 times "[0]".
    const std::string deepKey = "map[0][0].notes" + [] {
        std::string k;
        for (int i = 0; i < kMaxJsonDepth - 4; ++i)
            k += "[0]";
        return k;
    }();
    // Each chunk breaks one rule, and one line must come out of it. The 400-cell chunk is within
    // the height limit of a chunk but too long as a track; the 40000-cell one must be reported for
    // its height alone, without a second line about the track.
    const std::vector<Case> cases = {
        {"deep array under an ignored key",
         OneCellChunk(R"({"type": "human", "notes": )" + Nested(100000) + "}"),
         file + deepKey + ": nested deeper than 64 arrays and objects"},
        {"saw path near the float limit", Saw(R"(, "pos1": -3e38)"),
         file + "map[0][0].pos1: must be at least -10"},
        {"saw path a million wide", Saw(R"(, "pos1": 0, "pos2": 1e6)"),
         file + "map[0][0].pos2: must be at most 10"},
        {"huge scale", Saw(R"(, "scale": 1e30)"), file + "map[0][0].scale: must be at most 10"},
        {"zero scale", Saw(R"(, "scale": 0)"), file + "map[0][0].scale: must be greater than 0"},
        {"spin past the limit", Saw(R"(, "rotateSpeed": -1e9)"),
         file + "map[0][0].rotateSpeed: must be at least -100000"},
        {"a 1 x 400 track", TallChunk(400),
         "Json/Levels/" + kLevel +
             ": chunks: the track chunks are 400 units long; a track may be at most 200 units"},
        {"a 1 x 40000 chunk", TallChunk(40000), file + "height: must be at most 400"},
        {"file over the size limit",
         OneCellChunk(R"({"type": "human", "notes": ")" + std::string(kMaxJsonBytes, 'x') + "\"}"),
         file + "(file): larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLevel(c.chunk);
        EXPECT_EQ(ValidatorLines(), std::vector<std::string>{c.line});
        const std::vector<std::string> errors = BuildAndPlay(30);
        ASSERT_EQ(errors.size(), 1u);
        // The build may wrap the line in words of its own, so it is searched for within the error,
        // while the validator's line has to match exactly.
        EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
        Options options;
        options.dataDir = data.root().string();
        // The dump is the third reader of the same files. It reports a refused level by throwing
        // instead of logging.
        EXPECT_THROW(DumpLevel(options, 0), std::runtime_error);
    }
}

TEST_F(DataLimits, AChunkThatIsNoRegularFileIsNamedAndNeverRead) {
    WriteLevel(OneCellChunk(R"({"type": "human"})"));
    const std::filesystem::path chunk = data.root() / "Json/Chunks/track.json";
    // The regular file has to go first, as a symlink cannot be created over an existing path.
    std::filesystem::remove(chunk);
    // /dev/zero never ends, so a reader that opened it and read to the end would not come back.
    // The file's kind must be checked before its content.
    std::filesystem::create_symlink("/dev/zero", chunk);
    const std::string line = "Json/Chunks/track: (file): not a regular file";
    EXPECT_EQ(ValidatorLines(), std::vector<std::string>{line});
    const std::vector<std::string> errors = BuildAndPlay(30);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(line), std::string::npos) << errors[0];
}

TEST_F(DataLimits, AtEachLimitTheLevelIsAcceptedAndBuilds) {
    // Nested(60) puts its innermost array at level 64 exactly, after the 4 levels around it. A
    // speed of 0 is allowed, unlike a scale of 0, which the test above sees refused.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"nesting at the limit",
         OneCellChunk(R"({"type": "human", "notes": )" + Nested(kMaxJsonDepth - 4) + "}")},
        {"saw at every edge",
         Saw(R"(, "pos1": -10, "pos2": 10, "scale": 10, "speed": 100, "rotateSpeed": 100000)")},
        {"a standing saw", Saw(R"(, "speed": 0)")},
        {"a track of 200", TallChunk(200)},
    };
    for (const auto& [name, chunk] : cases) {
        SCOPED_TRACE(name);
        WriteLevel(chunk);
        EXPECT_TRUE(ValidatorLines().empty());
        EXPECT_TRUE(BuildAndPlay(30).empty());
    }
}

TEST_F(DataLimits, EveryLimitHoldsAtItsEdgeAndIsOneLinePastIt) {
    struct Case {
        const char* name;
        std::function<void(LevelShape&, int)> shape;  // sets the value under test
        int limit;
        std::string line;  // past the limit, from the validator and in the build's error
    };
    const std::string level = "Json/Levels/" + kLevel + ": ";
    const std::string track = "Json/Chunks/track: ";
    // Where the boss chunk counts too, the shape takes v - 1: at the limit of 32 chunks the track
    // is listed 31 times.
    const std::vector<Case> cases = {
        {"merge level of a card", [](LevelShape& s, int v) { s.cardLevel = v; }, kMaxMergeLevel,
         level + "grid[0][0].mergeLevel: merge level must be at most 20"},
        {"merge level of an enemy",
         [](LevelShape& s, int v) {
             // The outer braces are the list and the next pair is its single record, a soldier
             // with the merge level under test.
             s.trackRecords = {{{"type", "human"}, {"mergeLevel", v}}};
         },
         kMaxMergeLevel, track + "map[0][0].mergeLevel: merge level must be at most 20"},
        {"grid width", [](LevelShape& s, int v) { s.gridWidth = v; }, kMaxGridWidth,
         level + "gridWidth: must be at most 8"},
        {"grid height", [](LevelShape& s, int v) { s.gridHeight = v; }, kMaxGridHeight,
         level + "gridHeight: must be at most 6"},
        {"chunk width", [](LevelShape& s, int v) { s.trackWidth = v; }, kMaxChunkWidth,
         track + "width: must be at most 20"},
        {"chunk height",
         [](LevelShape& s, int v) {
             // The widest chunk is needed here: a chunk of 1 x 400 is refused as a track of 400
             // units, while 20 x 400 stays within the track's length. The height is then the only
             // limit in play.
             s.trackWidth = kMaxChunkWidth;
             s.trackHeight = v;
         },
         kMaxChunkHeight, track + "height: must be at most 400"},
        {"chunks listed", [](LevelShape& s, int v) { s.trackUses = v - 1; }, kMaxLevelChunks,
         level + "chunks: lists 33 chunks; a level may list at most 32"},
        {"soldiers, the boss's included",
         [](LevelShape& s, int v) {
             // 20 x 8 gives 160 cells, just enough for the 160 soldiers written past the limit.
             // With the boss's one they make 161.
             s.trackWidth = kMaxChunkWidth;
             s.trackHeight = 8;
             s.trackRecords = Records(v - 1, kSoldier);
         },
         kMaxLevelSoldiers, level + "chunks: the chunks hold 161 soldiers; a level may hold at most 160"},
        {"saw blades, a chunk listed twice counting twice",
         [](LevelShape& s, int v) {
             // One blade in a track listed 25 times makes 25 blades. That is 26 chunks with the
             // boss, still under the limit of 32, so the blades alone are reported.
             s.trackUses = v;
             s.trackRecords = {kSaw};
         },
         kMaxLevelSawblades, level + "chunks: the chunks hold 25 saw blades; a level may hold at most 24"},
        {"records of any type",
         [](LevelShape& s, int v) {
             // 20 x 11 gives 220 cells, room for the 200 track records of the case past the limit.
             s.trackWidth = kMaxChunkWidth;
             s.trackHeight = 11;
             // 159 soldiers and the boss's one reach the soldier limit of 160 without passing it.
             // Arrows supply the rest: 40 of them make 200 records, 41 make 201.
             s.trackRecords = Records(kMaxLevelSoldiers - 1, kSoldier);
             const std::vector<json> arrows = Records(v - kMaxLevelSoldiers, {{"type", "arrow"}});
             s.trackRecords.insert(s.trackRecords.end(), arrows.begin(), arrows.end());
         },
         kMaxLevelRecords, level + "chunks: the chunks hold 201 records; a level may hold at most 200"},
    };
    for (const Case& c : cases) {
        for (const int value : {c.limit, c.limit + 1}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(value));
            // A fresh shape for each value, so nothing set by an earlier case carries over.
            LevelShape shape;
            c.shape(shape, value);
            WriteShape(shape);
            const std::vector<std::string> errors = BuildAndPlay(30);
            if (value == c.limit) {
                EXPECT_EQ(ValidatorLines(), std::vector<std::string>{});
                EXPECT_EQ(errors, std::vector<std::string>{});
                continue;
            }
            EXPECT_EQ(ValidatorLines(), std::vector<std::string>{c.line});
            // An assertion rather than an expectation, since the next line reads errors[0].
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
        }
    }
}

TEST(LimitedJson, TheTooDeepKeyNamesThePathAndStringsDoNotCount) {
    // The limit is 3 here, and the key names the first array or object at level 4. In the third
    // text the root, b and b[1] are levels 1 to 3, so b[1].c is the one too deep. In the fourth,
    // the brackets stand inside strings, one of them after an escaped quote, and must not be
    // counted.
    const struct {
        std::string text;
        std::optional<std::string> key;
    } cases[] = {
        {"[[[]]]", std::nullopt},
        {"[[[[]]]]", "[0][0][0]"},
        {R"({"a": 1, "b": [0, {"c": [[]]}]})", "b[1].c"},
        {R"({"a\"[[[[": "[[[[", "b": []})", std::nullopt},
        {"[1, 2, [[[]]]]", "[2][0][0]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindTooDeepKey(c.text, 3), c.key) << c.text;
}

}  // namespace
}  // namespace mf
