// Replay files: a game played through the pointer, recorded, plays the same world frame for frame
// when replayed on a fresh engine; a file that is not a replay of these data is refused with the
// line that is wrong.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.hpp"
#include "app/replay_run.hpp"
#include "app/world_hash.hpp"
#include "level/temp_data.hpp"

namespace mf {
namespace {

// One line per frame: the frame number, then the 64-bit world hash padded to 16 hex digits. The
// text must match the hash lines RunReplay prints character for character, because the test
// compares the two outputs as whole strings. The longest line, with an 11-character number, is 34
// characters and fits the buffer.
std::string HashLine(int frame, const Engine& engine) {
    char line[64];
    std::snprintf(line, sizeof line, "hash %d %016llx\n", frame,
                  static_cast<unsigned long long>(WorldHash(engine)));
    return line;
}

TEST(Replay, APlayedGameReplaysFrameForFrameFromItsStoredProgress) {
    const test::TempData dir;
    const std::filesystem::path file = dir.root() / "game.replay";
    Options options;
    options.headless = true;
    options.seed = 5;
    std::string played;
    {
        // All that is declared in this block dies at its end: the recorder first, then the scope,
        // then the engine. The file is therefore read back only once the recorder is gone, and the
        // replaying engine never shares its life with the recorded one.
        EngineConfig config;  // preferences in memory
        config.seed = 5;
        config.screenSize = {480, 800};
        Engine engine(config);
        // Set before the recorder is made, since the header must hold the progress the game
        // started from. The replaying engine is configured from that header and never sees this
        // engine's preferences.
        engine.prefs().SetInt("level", 1);  // the second level
        Engine::Scope scope(engine);
        // The digest is just a label here. ReadReplayFile below must be given the same text, or
        // the file counts as recorded on other data.
        InputRecorder recorder(engine, file, 5, "digest");
        StartGame(engine);
        for (int frame = 1; frame <= 900; ++frame) {
            // A finger: taps through the splash, then holds to march, lets go, holds again; the last
            // frames with a varying frame time, as a window gives them.
            if (frame % 120 == 10) engine.input().PressPointer({240.f, 300.f + frame % 7});
            if (frame % 120 == 80) engine.input().ReleasePointer();
            if (frame % 120 == 40) engine.input().MovePointer({200.f + frame % 50, 310.f});
            // Frame 600 falls between the release at 560 and the press at 610, so no finger is
            // down during the resize. The header must still give the starting size, 480 by 800.
            if (frame == 600) engine.SetScreenSize({500, 820});
            // From frame 800 on, the step runs from 1/50 s (frame 800) to 1/69 s (frame 819) and
            // round again. A replay that assumed a fixed step would part from the game here.
            engine.Tick(frame < 800 ? 1.f / 60.f : 1.f / (50.f + frame % 20));
            played += HashLine(frame, engine);
        }
    }
    ReplayRead read = ReadReplayFile(file, "digest");
    ASSERT_TRUE(read.replay) << read.problem;
    EXPECT_EQ(read.replay->frames.size(), 900u);
    EXPECT_EQ(read.replay->header.prefs.at("level"), 1);

    // The played text holds a hash for each of its 900 frames, so the replay has to print one per
    // frame too.
    options.hashEvery = 1;
    EXPECT_EQ(read.replay->header.screen, glm::ivec2(480, 800));
    Engine engine(ReplayEngineConfig(options, read.replay->header));
    std::ostringstream out;
    EXPECT_EQ(RunReplay(engine, *read.replay, options, out), 0);
    EXPECT_EQ(out.str(), played + "replay: 900 of 900 frames played\n");
}

TEST(Replay, AFileThatIsNoReplayOfTheseDataIsRefusedWithItsLine) {
    const std::string header = HeaderLine({1, "abc", {540, 960}, {{"level", 2}}});
    const std::string frame = FrameLine({1.f / 60.f, {true, true, false, false, {10.f, 20.f}}, std::nullopt});
    const struct {
        const char* name;
        std::string text;
        std::string problem;  // after "r.replay: "
    } cases[] = {
        {"empty", "", "line 1: empty file"},
        {"not json", "hello\n", "line 1: "},
        {"other data", HeaderLine({1, "xyz", {540, 960}, {}}) + "\n", "line 1: data: recorded on other data"},
        {"other version",
         R"({"replay":2,"seed":1,"data":"abc","screen":[540,960],"prefs":{}})"
         "\n",
         "line 1: replay: not a replay of this version"},
        {"negative seed",
         R"({"replay":1,"seed":-1,"data":"abc","screen":[540,960],"prefs":{}})"
         "\n",
         "line 1: seed: expected a whole number"},
        {"no screen",
         R"({"replay":1,"seed":1,"data":"abc","prefs":{}})"
         "\n",
         "line 1: screen: missing key"},
        {"frame without a time step",
         header + "\n" + frame + "\n" +
             R"({"x":1,"y":2})"
             "\n",
         "line 3: dt: missing key"},
        {"time step out of range",
         header + "\n" +
             R"({"dt":1e9,"x":1,"y":2})"
             "\n",
         "line 2: dt: out of range"},
        {"pointer off any screen",
         header + "\n" +
             R"({"dt":0.1,"x":1e300,"y":2})"
             "\n",
         "line 2: x: out of range"},
        {"a key of no frame",
         header + "\n" +
             R"({"dt":0.1,"x":1,"y":2,"jump":true})"
             "\n",
         "line 2: unknown key \"jump\""},
        {"held not a boolean",
         header + "\n" +
             R"({"dt":0.1,"x":1,"y":2,"held":1})"
             "\n",
         "line 2: held: expected a boolean"},
        {"cut short", header + "\n" + frame + "\n" + frame.substr(0, frame.size() - 1), "line 3: "},
        {"cut at a line's end", header + "\n" + frame, "line 2: the last line is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplayRead read = ParseReplay(c.text, "r.replay", "abc");
        EXPECT_FALSE(read.replay);
        EXPECT_EQ(read.problem.rfind("r.replay: " + c.problem, 0), 0u) << read.problem;
    }
    // The counterpart to the refusals: the same header and frame, with the final line break in
    // place, are accepted. Without it, a parser that refused everything would pass the loop above.
    const ReplayRead good = ParseReplay(header + "\n" + frame + "\n", "r.replay", "abc");
    ASSERT_TRUE(good.replay) << good.problem;
    EXPECT_EQ(good.replay->header.prefs.at("level"), 2);
}

TEST(Replay, AFrameLineGivesBackTheSameFrame) {
    // The values are compared exactly, so the text must carry enough digits to restore each float.
    // They also mark what is accepted: a zero time step, a negative pointer position and one as
    // far out as 1e5. A frame without a screen size must come back without one.
    const ReplayFrame frames[] = {
        {1.f / 60.f, {}, std::nullopt},
        {0.0173205f, {true, true, false, false, {0.1f, 959.99994f}}, glm::ivec2{300, 700}},
        {0.f, {false, true, true, true, {-3.3333333f, 1e5f}}, std::nullopt},
    };
    std::string text = HeaderLine({9, "d", {540, 960}, {}}) + "\n";
    for (const ReplayFrame& f : frames)
        text += FrameLine(f) + "\n";
    const ReplayRead read = ParseReplay(text, "r", "d");
    ASSERT_TRUE(read.replay) << read.problem;
    // Stops the test on a wrong count, since the loop below indexes both lists by the same number.
    ASSERT_EQ(read.replay->frames.size(), std::size(frames));
    for (size_t i = 0; i < std::size(frames); ++i) {
        EXPECT_EQ(read.replay->frames[i].dt, frames[i].dt) << i;
        EXPECT_EQ(read.replay->frames[i].input, frames[i].input) << i;
        EXPECT_EQ(read.replay->frames[i].screen, frames[i].screen) << i;
    }
}

TEST(Replay, TheDataDigestFollowsEveryDataFileButNotTheNotes) {
    const test::TempData data;
    data.Write("Json/Chunks/a", "{}");
    const std::string digest = DataDigest(data.root());
    EXPECT_EQ(DataDigest(data.root()), digest);
    { std::ofstream(data.root() / "NOTES.md") << "for people"; }
    EXPECT_EQ(DataDigest(data.root()), digest);
    // The same JSON value with one more space: the digest follows the file's text, not its
    // meaning.
    data.Write("Json/Chunks/a", "{ }");
    EXPECT_NE(DataDigest(data.root()), digest);
    // The first content is put back so that only the added file can account for the next
    // difference. That file's content equals the other's, so its mere presence has to count.
    data.Write("Json/Chunks/a", "{}");
    data.Write("Json/Chunks/b", "{}");
    EXPECT_NE(DataDigest(data.root()), digest);
}

}  // namespace
}  // namespace mf
