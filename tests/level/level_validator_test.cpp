/*
 * Tests the checker that goes through level and chunk files and lists their problems as text
 * lines, and runs the shipped data through it. ValidateLevels collects the problems, FormatProblem
 * turns each into a line, CheckLevels adds counts, and RunValidate prints the outcome and returns
 * 0 or 1. Tests on shipped files read the default root or a copy of it, while the others start
 * from a small valid data set in a temporary folder, break it and compare the lines. The last test
 * ties the checker to the readers: data without reported problems must be readable without an
 * exception.
 */
#include "level/level_validator.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>

#include "level/level_file.hpp"
#include "level/temp_data.hpp"
#include "platform/data_error.hpp"
#include "state/levels.hpp"

namespace mf {
namespace {

using nlohmann::json;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::MatchesRegex;

// Record types the checker accepts in a chunk map; another type is reported as not a template key.
// Shipped chunks that use a new type need it added here.
const std::set<std::string> kTemplateKeys = {"human", "groundSawblade"};

std::vector<std::string> GameLevels() {
    return {Levels::levels.begin(), Levels::levels.end()};
}

// Sorting makes the comparisons independent of the order in which problems are found. Expected
// lists must therefore be in byte order, with "Json/Chunks/..." before "Json/Levels/...".
std::vector<std::string> Lines(const std::vector<ValidationProblem>& problems) {
    std::vector<std::string> lines;
    for (const ValidationProblem& p : problems)
        lines.push_back(FormatProblem(p));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The tree is returned by value, so a test can edit it freely; a change reaches the checker once
// it is written back with Put.
json Load(const Resources& resources, const std::string& resource) {
    return *ParseJsonObject(resources, resource);
}

TEST(LevelValidator, ShippedDataPasses) {
    const Resources resources(Resources::DefaultRoot());
    EXPECT_THAT(Lines(ValidateLevels(resources, GameLevels(), kTemplateKeys)), IsEmpty());

    std::ostringstream out;
    // RunValidate is given no list of levels, so the 8 below has to follow the number of shipped
    // levels. MatchesRegex compares the entire output, so one extra line fails too.
    EXPECT_EQ(RunValidate(resources, kTemplateKeys, out), 0);
    EXPECT_THAT(out.str(), MatchesRegex("validate: 8 levels, [0-9]+ chunks, no problems\n"));
}

// Rules of the campaign itself, beyond the file format.
TEST(LevelValidator, ShippedCampaignFollowsItsDesign) {
    const Resources resources(Resources::DefaultRoot());
    // Merge levels start at 1, so 0 lets the first level pass the comparison at the end of the
    // loop.
    int previousBossLevel = 0;
    for (size_t i = 0; i < Levels::levels.size(); ++i) {
        const std::string name(Levels::levels[i]);
        const LevelFile level = ReadLevelFile(resources, name);
        EXPECT_EQ(level.gridWidth, 5) << name;
        EXPECT_EQ(level.gridHeight, 3) << name;

        std::vector<GridCard> cards;
        for (int r = 0; r < level.gridHeight; ++r) {
            for (int c = 0; c < level.gridWidth; ++c) {
                if (auto card = ReadGridCell(level, r, c, LevelResourcePath(name))) cards.push_back(*card);
            }
        }
        if (i == 0) {
            // ASSERT leaves the whole test, so a wrong count in the first level also hides the
            // results for the levels after it.
            ASSERT_EQ(cards.size(), 2u) << "the merge lesson needs exactly two equal archers";
            for (const GridCard& card : cards) {
                // 2 is the index of "archer" in WarClassIndex.
                EXPECT_EQ(card.warClass, 2);
                EXPECT_EQ(card.mergeLevel, 1);
            }
        }

        int saws = 0;
        int bosses = 0;
        int bossLevel = 0;
        for (size_t k = 0; k < level.chunks.size(); ++k) {
            // The boss chunk is known by position alone: it is the last name in the level's list.
            const bool isBossChunk = k + 1 == level.chunks.size();
            const ChunkFile chunk = ReadChunkFile(resources, level.chunks[k]);
            for (int r = 0; r < chunk.height; ++r) {
                for (int c = 0; c < chunk.width; ++c) {
                    const json* record = ReadMapCell(chunk, r, c, "");
                    if (!record) continue;
                    const std::string type = ReadRecordType(*record, "", "");
                    if (type == "groundSawblade") ++saws;
                    // In the boss chunk a "human" record counts as a boss whatever its isBoss flag
                    // says, and the highest merge level among them stands for the level.
                    if (type == "human" && isBossChunk) {
                        ++bosses;
                        bossLevel = std::max(bossLevel, ReadSoldierRecord(*record).mergeLevel);
                    }
                }
            }
        }
        // Comparing two booleans checks both directions: the first level must have no saw blades,
        // and a later one without them fails as well.
        EXPECT_EQ(saws > 0, i > 0) << name << ": saw blades from the second level on";
        EXPECT_GE(bosses, 1) << name;
        if (i == 0) {
            EXPECT_EQ(bosses, 1) << name;
        }
        // Equal strength is allowed: boss levels 3, 3, 4 pass, while 3, 2 fails.
        EXPECT_GE(bossLevel, previousBossLevel) << name << ": bosses never get weaker";
        previousBossLevel = bossLevel;
    }
}

// A small valid data set; each case breaks one copy of it.
class LevelValidatorBroken : public testing::Test {
protected:
    // Both levels use "squad" and "boss", but "saw" belongs to t/1 alone, so the tests can tell a
    // fault reported per chunk from one reported per level. The second squad soldier has nothing
    // but a type, and a 7 fills an empty cell; both are valid and must stay without a line.
    void SetUp() override {
        Put("Json/Levels/t/1",
            json::parse(R"({"chunks": ["squad", "saw", "boss"], "gridWidth": 2, "gridHeight": 1,
                                               "grid": [[{"warClass": "archer", "mergeLevel": 1}, 0]]})"));
        Put("Json/Levels/t/2", json::parse(R"({"chunks": ["squad", "boss"], "gridWidth": 1, "gridHeight": 1,
                                               "grid": [[{"warClass": "tank", "mergeLevel": 2}]]})"));
        Put("Json/Chunks/squad",
            json::parse(
                R"({"width": 2, "height": 2, "map": [[{"type": "human", "warClass": "tank", "mergeLevel": 2,
                                                               "isBoss": false}, 0], [7, {"type": "human"}]]})"));
        Put("Json/Chunks/saw", json::parse(R"({"width": 1, "height": 1, "map": [[{"type": "groundSawblade",
                                              "scale": 1, "pos1": -0.5, "pos2": 0.5, "speed": 1,
                                              "rotateSpeed": 90, "startPos": 2}]]})"));
        Put("Json/Chunks/boss",
            json::parse(R"({"width": 1, "height": 1, "map": [[{"type": "human", "mergeLevel": 3}]]})"));
    }

    // Takes a JSON value, so what it writes is well-formed; text that is meant to be malformed
    // goes through data.Write directly.
    void Put(const std::string& resource, const json& value) { data.Write(resource, value.dump()); }

    // Checks the files as they are at the moment of the call, so it is called again after each
    // change.
    std::vector<std::string> Validate() const {
        return Lines(ValidateLevels(resources, {"t/1", "t/2"}, kTemplateKeys));
    }

    // `data` must be declared first, because `resources` is initialized from its root.
    test::TempData data;
    Resources resources{data.root()};
};

TEST_F(LevelValidatorBroken, EachFaultGivesItsLine) {
    // Without this baseline, a line expected below could come from the data set itself rather than
    // from the break.
    ASSERT_THAT(Validate(), IsEmpty());

    struct Case {
        const char* resource;
        std::function<void(json&)> breakIt;
        // The complete sorted list for the broken set. An extra line fails the case, so one fault
        // must not drag others along: erasing gridWidth gives one line and none about row lengths.
        std::vector<std::string> lines;
    };
    // Replacing the one card of t/1 with 0 leaves a well-formed grid that breaks the rule of a
    // non-empty army, while a card with a bad class gives its own line and not the empty-army one
    // as well. Missing files are tried at chunks[1], so the last entry still names a good boss
    // chunk. In the final case the chunk file is valid in itself; the fault lies in its use as a
    // boss chunk, so it is reported against both levels, at index 2 and at index 1.
    const std::vector<Case> cases = {
        {"Json/Levels/t/1",
         [](json& j) { j.erase("gridWidth"); },
         {"Json/Levels/t/1: gridWidth: missing key"}},
        {"Json/Levels/t/1",
         [](json& j) { j["gridHeight"] = 2; },
         {"Json/Levels/t/1: grid: has 1 rows, expected 2"}},
        {"Json/Levels/t/1",
         [](json& j) { j["grid"][0][1] = nullptr; },
         {"Json/Levels/t/1: grid[0][1]: expected an integer (empty slot) or a card object, got null"}},
        {"Json/Levels/t/1",
         [](json& j) { j["grid"][0][0]["warClass"] = "knight"; },
         {R"(Json/Levels/t/1: grid[0][0].warClass: unknown class "knight" (expected "warrior", "tank" or "archer"))"}},
        {"Json/Levels/t/1",
         [](json& j) { j["grid"][0][0].erase("mergeLevel"); },
         {"Json/Levels/t/1: grid[0][0].mergeLevel: missing key"}},
        {"Json/Levels/t/1",
         [](json& j) { j["grid"][0][0] = 0; },
         {"Json/Levels/t/1: grid: no starting card: the army would be empty"}},
        {"Json/Levels/t/1",
         [](json& j) { j["chunks"][1] = "gone"; },
         {R"(Json/Levels/t/1: chunks[1]: no chunk file "Json/Chunks/gone")"}},
        {"Json/Levels/t/1",
         [](json& j) { j["chunks"][1] = "../t/2"; },
         {R"(Json/Levels/t/1: chunks[1]: no chunk file "Json/Chunks/../t/2")"}},
        {"Json/Levels/t/2",
         [](json& j) { j["chunks"] = json::array(); },
         {"Json/Levels/t/2: chunks: empty: the boss chunk is required"}},
        {"Json/Chunks/squad",
         [](json& j) { j["map"][1][1]["type"] = "dragon"; },
         {R"(Json/Chunks/squad: map[1][1].type: unknown type "dragon" (not a template key))"}},
        {"Json/Chunks/squad",
         [](json& j) { j["map"][0][0]["mergeLevel"] = 2.5; },
         {"Json/Chunks/squad: map[0][0].mergeLevel: expected an integer, got number 2.5"}},
        {"Json/Chunks/squad",
         [](json& j) { j["map"][0][0]["isBoss"] = "yes"; },
         {"Json/Chunks/squad: map[0][0].isBoss: expected a boolean, got string"}},
        {"Json/Chunks/squad",
         [](json& j) { j["map"][0][1] = 0.0; },
         {"Json/Chunks/squad: map[0][1]: expected an integer (empty cell) or a record object, got number "
          "0.0"}},
        {"Json/Chunks/squad",
         [](json& j) { j["map"][1] = json::array({0}); },
         {"Json/Chunks/squad: map[1]: has 1 cells, expected 2"}},
        {"Json/Chunks/squad",
         [](json& j) { j["width"] = 0; },
         {"Json/Chunks/squad: width: must be at least 1"}},
        {"Json/Chunks/saw",
         [](json& j) { j["map"][0][0]["speed"] = "fast"; },
         {"Json/Chunks/saw: map[0][0].speed: expected a number, got string"}},
        {"Json/Chunks/saw",
         [](json& j) { j["map"][0][0]["scale"] = 0; },
         {"Json/Chunks/saw: map[0][0].scale: must be greater than 0"}},
        {"Json/Chunks/saw",
         [](json& j) { j["map"][0][0]["speed"] = -0.5; },
         {"Json/Chunks/saw: map[0][0].speed: must not be negative"}},
        {"Json/Chunks/saw",
         [](json& j) { j["map"][0][0]["startPos"] = nullptr; },
         {"Json/Chunks/saw: map[0][0].startPos: null value"}},
        {"Json/Chunks/boss",
         [](json& j) { j["map"][0][0]["type"] = "groundSawblade"; },
         {R"(Json/Levels/t/1: chunks[2]: boss chunk "boss" holds no "human" record: the level cannot be won)",
          R"(Json/Levels/t/2: chunks[1]: boss chunk "boss" holds no "human" record: the level cannot be won)"}},
    };
    for (const Case& c : cases) {
        // Kept so that the file can be put back after the check; otherwise faults would pile up
        // from case to case.
        const json original = Load(resources, c.resource);
        json broken = original;
        c.breakIt(broken);
        Put(c.resource, broken);
        EXPECT_THAT(Validate(), ElementsAreArray(c.lines)) << c.resource << " " << broken.dump();
        Put(c.resource, original);
    }
}

TEST_F(LevelValidatorBroken, FilesThatAreNotJsonObjects) {
    // A problem with an empty key is printed as "(file)". Positions count from 1: the stray x is
    // the third character of the third line. Text that breaks off is described as such instead of
    // by a position.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"width\": 1,", "Json/Chunks/saw: (file): not valid JSON (unexpected end of text)"},
        {"[]", "Json/Chunks/saw: (file): expected a JSON object, got array"},
        {"{\n  \"width\": 1,\n  x\n}", "Json/Chunks/saw: (file): not valid JSON (line 3, column 3)"},
        {"\xff\xfe{}", "Json/Chunks/saw: (file): not valid JSON (line 1, column 1)"},
    };
    for (const auto& [text, line] : cases) {
        data.Write("Json/Chunks/saw", text);
        // One line is the entire result: t/1, which names the unreadable chunk, adds none of its
        // own.
        EXPECT_THAT(Validate(), ElementsAreArray({std::string(line)})) << text;
    }
    data.Remove("Json/Levels/t/2");
    // The saw chunk still holds the last bad text and gives its own line, so this looks for one
    // line among several.
    EXPECT_THAT(Validate(), testing::Contains("Json/Levels/t/2: (file): missing resource"));
}

TEST_F(LevelValidatorBroken, ReportsEveryFaultOnce) {
    // The readers throw at the first fault, but the checker goes on: the map records are examined
    // although the height is unusable, and the bad gridWidth of t/1 does not hide its bad chunk
    // entry.
    json squad = Load(resources, "Json/Chunks/squad");
    squad["height"] = -1;
    squad["map"][0][0]["warClass"] = nullptr;
    squad["map"][1][1].erase("type");
    Put("Json/Chunks/squad", squad);
    json level = Load(resources, "Json/Levels/t/1");
    level["gridWidth"] = "two";
    level["chunks"][0] = 5;
    Put("Json/Levels/t/1", level);

    // The squad chunk is named by both levels and still reported once.
    EXPECT_THAT(Validate(), ElementsAreArray({
                                "Json/Chunks/squad: height: must not be negative",
                                "Json/Chunks/squad: map[0][0].warClass: null value",
                                "Json/Chunks/squad: map[1][1].type: missing key",
                                "Json/Levels/t/1: chunks[0]: expected a string, got number 5",
                                "Json/Levels/t/1: gridWidth: expected an integer, got string",
                            }));
    // Chunks are counted once per file, faulty ones included: "boss" is listed by both levels, yet
    // the total is squad, saw and boss.
    const ValidationReport report = CheckLevels(resources, {"t/1", "t/2"}, kTemplateKeys);
    EXPECT_EQ(report.levels, 2u);
    EXPECT_EQ(report.chunks, 3u);
}

TEST_F(LevelValidatorBroken, RunValidatePrintsProblemLinesAndFails) {
    // A copy of the shipped data, apart from the fixture's own folder, so that removing a file
    // leaves the originals alone.
    test::TempData game;
    game.CopyFrom(Resources::DefaultRoot());
    const Resources copy(game.root());
    // The level is read to learn which chunk comes last, so the test does not depend on the name
    // used in the shipped data.
    const LevelFile first = ReadLevelFile(copy, std::string(Levels::levels[0]));
    game.Remove(ChunkResourcePath(first.chunks.back()));

    std::ostringstream out;
    EXPECT_EQ(RunValidate(copy, kTemplateKeys, out), 1);
    // The index is the last position in the list, size() - 1. A substring is matched because other
    // levels that use the removed chunk would add lines of their own.
    EXPECT_THAT(out.str(),
                testing::HasSubstr("Json/Levels/" + std::string(Levels::levels[0]) + ": chunks[" +
                                   std::to_string(first.chunks.size() - 1) +
                                   "]: no chunk file \"Json/Chunks/" + first.chunks.back() + "\"\n"));
    EXPECT_THAT(out.str(), testing::Not(testing::HasSubstr("no problems")));
}

// Whatever the bytes, checking never crashes, every problem stays on one line, and a level the
// checker passes is one the loader's reads accept.
TEST_F(LevelValidatorBroken, GarbageNeverCrashes) {
    // These texts serve twice: as the starting point for the random changes and to restore the
    // files after each input.
    const std::string validLevel = Load(resources, "Json/Levels/t/1").dump();
    const std::string validChunk = Load(resources, "Json/Chunks/squad").dump();
    // Hand-picked extremes: nesting deep enough to exhaust the stack of a reader that recurses per
    // bracket, both unclosed and closed; chunk names with a NUL, a newline or a backslash; sizes
    // beyond int, such as 2147483648, one above its maximum; a broken UTF-8 pair; and raw NUL
    // bytes, which need the explicit length because a C string would end at the first.
    std::vector<std::pair<std::string, std::string>> inputs = {
        {"Json/Levels/t/1", std::string(200000, '[')},
        {"Json/Levels/t/1", std::string(100000, '[') + std::string(100000, ']')},
        {"Json/Levels/t/1", R"({"chunks": ["\u0000", "a\nb", "/abs", "a\\b", ""], "gridWidth": 1e308,
                              "gridHeight": -99999999999999999999, "grid": [[[[[]]]]]})"},
        {"Json/Chunks/squad",
         R"({"width": 18446744073709551615, "height": 2147483648, "map": [[{"type": {}}]]})"},
        {"Json/Chunks/squad", "{\"width\": 1, \"height\": 1, \"map\": [[{\"type\": \"\xc3\x28\"}]]}"},
        {"Json/Chunks/squad", std::string("\0\0\0", 3)},
    };
    // The fixed seed makes a failing input come back on the next run. Using the generator's raw
    // output with % keeps it the same across standard libraries, which distributions would not
    // guarantee.
    std::mt19937 random(1234);
    for (int i = 0; i < 300; ++i) {
        const bool level = i % 2 == 0;
        std::string text = level ? validLevel : validChunk;
        // A third of the inputs are pure noise of 0 to 63 bytes, an empty file included. The rest
        // stay close to valid JSON, so they get past the parser more often and reach the later
        // checks.
        if (i % 3 == 0) {
            text.resize(random() % 64);
            for (char& ch : text)
                ch = static_cast<char>(random());
        } else {
            // One to four bytes are overwritten. Two writes can hit the same place or put back the
            // same byte, so some texts remain valid, which is why both outcomes are handled below.
            for (int flips = 1 + random() % 4; flips > 0; --flips)
                text[random() % text.size()] = static_cast<char>(random());
        }
        inputs.emplace_back(level ? "Json/Levels/t/1" : "Json/Chunks/squad", text);
    }

    // Everything the loader reads; only DataError may come out of it.
    const auto readAll = [this] {
        const LevelFile level = ReadLevelFile(resources, "t/1");
        for (int r = 0; r < level.gridHeight; ++r) {
            for (int c = 0; c < level.gridWidth; ++c)
                ReadGridCell(level, r, c, "");
        }
        for (const std::string& name : level.chunks) {
            const ChunkFile chunk = ReadChunkFile(resources, name);
            for (int r = 0; r < chunk.height; ++r) {
                for (int c = 0; c < chunk.width; ++c) {
                    const json* record = ReadMapCell(chunk, r, c, "");
                    if (!record) continue;
                    const std::string type = ReadRecordType(*record, "", "");
                    // Other types are passed over because the checker already reports what is not
                    // in kTemplateKeys. A new template key with its own record reader needs a line
                    // here, or its fields go unread in this test.
                    if (type == "human") ReadSoldierRecord(*record);
                    if (type == "groundSawblade") ReadSawbladeRecord(*record);
                }
            }
        }
    };
    for (const auto& [resource, text] : inputs) {
        data.Write(resource, text);
        // Only t/1 is checked, because readAll loads just that level and the two results have to
        // be about the same files.
        const std::vector<ValidationProblem> problems = ValidateLevels(resources, {"t/1"}, kTemplateKeys);
        // Names and values from the input end up in the problem text, so a raw newline in them
        // would split a line of the report.
        for (const ValidationProblem& p : problems)
            EXPECT_EQ(FormatProblem(p).find('\n'), std::string::npos);
        if (problems.empty()) {
            EXPECT_NO_THROW(readAll()) << text;
        } else {
            // A reported problem may or may not make the readers throw, since some faults, such as
            // a grid without cards, are no reading errors. An exception that is not a DataError is
            // not caught here and fails the test.
            try {
                readAll();
            } catch (const DataError&) {
            }
        }
        // Restores the one file just overwritten, so inputs do not affect each other. The choice
        // covers the two resources used in `inputs`; a third would need its own valid text here.
        data.Write(resource, resource == "Json/Levels/t/1" ? validLevel : validChunk);
    }
}

}  // namespace
}  // namespace mf
