// What the command line refuses before anything runs: empty paths, replays mixed with other input, and
// data roots without the levels.

#include <gtest/gtest.h>

#include <fstream>

#include "app/options.hpp"
#include "level/data_root_check.hpp"
#include "level/temp_data.hpp"
#include "platform/resources.hpp"
#include "state/levels.hpp"

namespace mf {
namespace {

TEST(CommandLine, EmptyPathsAreUsageErrors) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--prefs", ""}, "--prefs needs a non-empty path"},
        {{"--data", ""}, "--data needs a non-empty path"},
        {{"--prefs"}, "--prefs needs a value"},
        {{"--headless", "--prefs", "p.json", "--data", "d"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseOptions(c.args).error, c.error) << testing::PrintToString(c.args);
}

TEST(CommandLine, AReplayIsTheWholeInputAndBringsItsOwnSeed) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--replay", "r.jsonl", "--autoplay"}, "--replay plays recorded input: drop --autoplay"},
        {{"--replay", "r.jsonl", "--seed", "3"}, "--replay takes the seed from the file: drop --seed"},
        {{"--record", "a.jsonl", "--replay", "r.jsonl"}, "--replay and --record do not go together"},
        {{"--replay", ""}, "--replay needs a non-empty path"},
        {{"--headless", "--replay", "r.jsonl", "--hash-every", "30", "--frames", "9"}, ""},
        {{"--autoplay=nomerge", "--seed", "3", "--record", "a.jsonl"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseOptions(c.args).error, c.error) << testing::PrintToString(c.args);
}

TEST(CommandLine, ADataRootMustHoldEveryLevelFile) {
    EXPECT_EQ(DataRootProblem(Resources::DefaultRoot()), "");

    const test::TempData empty;
    EXPECT_EQ(DataRootProblem(empty.root() / "nonexistent"),
              "data root " + (empty.root() / "nonexistent").string() + " is not a folder");
    const std::string all = DataRootProblem(empty.root());
    EXPECT_NE(all.find("lacks 8 of 8 level files: Json/Levels/Real/Prototype/1-1.json, "), std::string::npos)
        << all;

    const test::TempData partial;
    partial.CopyFrom(Resources::DefaultRoot());
    partial.Remove("Json/Levels/Real/Prototype/3-2");
    EXPECT_EQ(DataRootProblem(partial.root()),
              "data root " + partial.root().string() +
                  " lacks 1 of 8 level files: Json/Levels/Real/Prototype/3-2.json");
}

}  // namespace
}  // namespace mf
