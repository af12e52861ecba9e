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

// Errors are compared word for word, and an empty error means the line was accepted. An option
// given an empty value and one given no value at all get different messages.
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

// A moment is a name, then optionally + and a count of frames, then optionally = and a file.
// Without a file of its own it takes the one from --screenshot; with one, its own wins, so
// end=c.png beside a.png gives c.png. A sign or letters in the count, nothing after + or =, an
// unknown name, no picture at all, or --headless are refused.
TEST(CommandLine, ScreenshotMomentsAreNamedAndNeedAPicture) {
    const struct {
        std::vector<std::string> args;
        std::string moment;  // empty: refused
        int afterFrames;
        std::string file;
    } cases[] = {
        {{"--screenshot", "a.png", "--screenshot-at", "fight"}, "fight", 0, "a.png"},
        {{"--screenshot", "a.png", "--screenshot-at", "chest-open+30"}, "chest-open", 30, "a.png"},
        {{"--screenshot-at", "win+5=b.png"}, "win", 5, "b.png"},
        {{"--screenshot-at", "end=c.png", "--screenshot", "a.png"}, "end", 0, "c.png"},
        {{"--screenshot", "a.png", "--screenshot-at", "brawl"}, "", 0, ""},
        {{"--screenshot", "a.png", "--screenshot-at", "fight+"}, "", 0, ""},
        {{"--screenshot", "a.png", "--screenshot-at", "fight+-3"}, "", 0, ""},
        {{"--screenshot", "a.png", "--screenshot-at", "fight+2x"}, "", 0, ""},
        {{"--screenshot-at", "fight="}, "", 0, ""},
        {{"--screenshot-at", "fight"}, "", 0, ""},
        {{"--headless", "--screenshot-at", "fight=a.png"}, "", 0, ""},
    };
    for (const auto& c : cases) {
        const ParseResult r = ParseOptions(c.args);
        // For refused lines only the presence of an error is checked, not its wording. The loop
        // moves on before screenshotAt is indexed, since a refused line promises no entry there.
        if (c.moment.empty()) {
            EXPECT_FALSE(r.error.empty()) << testing::PrintToString(c.args);
            continue;
        }
        ASSERT_EQ(r.error, "") << testing::PrintToString(c.args);
        // This has to be an ASSERT: the checks below read element 0, which must exist.
        ASSERT_EQ(r.options.screenshotAt.size(), 1u);
        EXPECT_EQ(r.options.screenshotAt[0].name, c.moment);
        EXPECT_EQ(r.options.screenshotAt[0].afterFrames, c.afterFrames);
        EXPECT_EQ(r.options.screenshotAt[0].file, c.file);
        // Without --frames the wait still ends.
        EXPECT_EQ(r.options.frames, kScreenshotMomentFrameCap);
    }
}

// Each refusal names the option to drop or the pair that clashes. Hashing and a frame limit go
// with a replay because they add no input, and recording goes with the bot and a chosen seed.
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

// DataRootProblem answers with an empty string when the root is usable, otherwise with a message.
// The shipped root is checked first, then a path that is no folder, a folder with nothing in it,
// and a full copy short of one level.
TEST(CommandLine, ADataRootMustHoldEveryLevelFile) {
    EXPECT_EQ(DataRootProblem(Resources::DefaultRoot()), "");

    const test::TempData empty;
    EXPECT_EQ(DataRootProblem(empty.root() / "nonexistent"),
              "data root " + (empty.root() / "nonexistent").string() + " is not a folder");
    // Only the start of the list is matched; the comma after 1-1.json shows that further files
    // follow it.
    const std::string all = DataRootProblem(empty.root());
    EXPECT_NE(all.find("lacks 8 of 8 level files: Json/Levels/Real/Prototype/1-1.json, "), std::string::npos)
        << all;

    // Everything is copied before one file is removed, so the exact message proves that the one
    // missing level is reported and the seven others are not. Remove takes the name without .json,
    // while the message carries it.
    const test::TempData partial;
    partial.CopyFrom(Resources::DefaultRoot());
    partial.Remove("Json/Levels/Real/Prototype/3-2");
    EXPECT_EQ(DataRootProblem(partial.root()),
              "data root " + partial.root().string() +
                  " lacks 1 of 8 level files: Json/Levels/Real/Prototype/3-2.json");
}

}  // namespace
}  // namespace mf
