// A level played through the pointer leaves its reports in the desktop's report file: a start and a
// completion line when won, a start and a fail line when lost, each once.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "army/battle_fixture.hpp"
#include "platform/json_lines_analytics.hpp"

namespace mf::test {
namespace {

namespace fs = std::filesystem;

class LevelReports : public BattleTest {
protected:
    LevelReports() {
        static std::atomic<int> counter{0};
        dir = fs::path(::testing::TempDir()) /
              ("mf_reports_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine.SetAnalytics(std::make_unique<JsonLinesAnalytics>(dir / JsonLinesAnalytics::kFileName));
    }
    ~LevelReports() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Each line's event and fields but its time.
    std::vector<nlohmann::json> Reports() const {
        std::vector<nlohmann::json> reports;
        std::ifstream in(dir / JsonLinesAnalytics::kFileName);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json report = nlohmann::json::parse(line);
            EXPECT_TRUE(report["time"].is_number_integer()) << line;
            report.erase("time");
            reports.push_back(report);
        }
        return reports;
    }

    // Holds the army forward until the level ends, then on for `after` seconds of its last sequence.
    void PlayToTheEnd(float after) {
        Hold(TrackPoint());
        ASSERT_TRUE(RunUntil([&] { return fight().isFinished; }, 60 * 60));
        Seconds(after);
    }

    fs::path dir;
};

TEST_F(LevelReports, AWonLevelLeavesAStartAndACompletionLine) {
    StartLevel({{1, 0, "warrior", 3}, {2, 0, "warrior", 3}, {3, 0, "warrior", 3}}, {0.f, 0.f, 12.f});
    Enemy(0.f, kArmyStartZ + 3.f, Record("warrior", 1, true));
    GameStatic::instance->SetLevel(2);
    EXPECT_TRUE(Reports().empty()) << "nothing before the first touch";
    PlayToTheEnd(4.f);
    ASSERT_TRUE(fight().isWon());
    const std::vector<nlohmann::json> expected = {
        {{"event", "levelStart"}, {"level", "2"}},
        {{"event", "levelComplete"}, {"level", "2"}, {"completed", true}, {"score", 0}}};
    EXPECT_EQ(Reports(), expected);
}

TEST_F(LevelReports, ALostLevelLeavesAStartAndAFailLine) {
    StartLevel({{2, 0, "archer"}}, {0.f, 0.f, 12.f});
    for (float x : {-0.2f, 0.f, 0.2f})
        Enemy(x, kArmyStartZ + 3.f, Record("warrior", 3));
    Enemy(0.f, 11.5f, Record("warrior", 2, true));
    // Until just before the scene reload, which this fixture has no scene for.
    PlayToTheEnd(1.5f);
    ASSERT_FALSE(fight().isWon());
    const std::vector<nlohmann::json> expected = {
        {{"event", "levelStart"}, {"level", "0"}},
        {{"event", "levelFail"}, {"level", "0"}, {"completed", false}, {"score", 0}}};
    EXPECT_EQ(Reports(), expected);
}

}  // namespace
}  // namespace mf::test
