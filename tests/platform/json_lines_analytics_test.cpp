// The desktop's level reports on disk: one JSON object per line, appended; a file that cannot be
// written is reported once and the game goes on; a write cut short leaves no half line behind.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json_lines_analytics.hpp"
#include "platform/log.hpp"

namespace mf {
namespace {

namespace fs = std::filesystem;

// Checks what JsonLinesAnalytics puts on disk by reporting a few events, then reading the file
// back or counting the warnings logged. Each test has its own directory, a clock moved by hand and
// a log capture. The cases go from plain appending, through targets that cannot be written, to a
// file size limit that stops a write midway and is then lifted.
class JsonLines : public ::testing::Test {
protected:
    JsonLines() {
        static std::atomic<int> counter{0};
        dir = fs::path(::testing::TempDir()) /
              ("mf_jsonl_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / JsonLinesAnalytics::kFileName;
    }
    ~JsonLines() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::vector<std::string> Lines() const {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> lines;
        // getline also returns a last piece that has no newline, so a half-written line would be
        // counted too.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::string Text() const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir, file;
    // The analytics read this through a lambda that captures the fixture, so a change shows in the
    // next report. The .9 tells cutting from rounding: 1798000000.9 must be written as 1798000000.
    double clock = 1798000000.9;
    LogCapture log;
};

TEST_F(JsonLines, ReportsAreAppendedOneObjectPerLineAfterWhatTheFileHeld) {
    { std::ofstream(file) << "{\"event\": \"levelStart\", \"level\": \"5\", \"time\": 1}\n"; }
    JsonLinesAnalytics analytics(file, [this] { return clock; });
    analytics.Report("levelStart", {{"level", "0"}});
    clock += 20.0;
    analytics.Report("levelComplete", {{"level", "0"}, {"completed", true}, {"score", 0}});
    // The newline in the level has to be escaped: written raw, it would split this object and make
    // Lines() return five lines instead of four.
    analytics.Report("levelFail", {{"level", "1 \"quoted\"\n"}, {"completed", false}, {"score", 0}});

    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u) << Text();
    EXPECT_EQ(lines[1], "{\"event\": \"levelStart\", \"level\": \"0\", \"time\": 1798000000}");
    EXPECT_EQ(lines[2],
              "{\"event\": \"levelComplete\", \"level\": \"0\", \"completed\": true, \"score\": 0, \"time\": "
              "1798000020}");
    // With exceptions turned off, parse gives a discarded value for bad text, so a broken line
    // fails the check and is printed instead of throwing.
    for (const std::string& line : lines)
        EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object()) << line;
    EXPECT_EQ(nlohmann::json::parse(lines[3])["level"], "1 \"quoted\"\n");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(JsonLines, AFileThatCannotBeWrittenIsReportedOnceAndTheReportsGoOn) {
    struct Case {
        const char* name;
        fs::path target;
    };
    { std::ofstream(dir / "plain") << "x"; }
    fs::create_directories(dir / "folder.jsonl");
    // Writing to /dev/null normally succeeds, so the warning expected for it cannot rest on a
    // failed write alone.
    for (const Case& c : {Case{"inside a file", dir / "plain" / JsonLinesAnalytics::kFileName},
                          Case{"a folder", dir / "folder.jsonl"}, Case{"a device", "/dev/null"}}) {
        // The three cases share one capture, so it is emptied before each to let the count start
        // from zero.
        log.Clear();
        JsonLinesAnalytics analytics(c.target, [this] { return clock; });
        for (int i = 0; i < 3; ++i)
            EXPECT_NO_THROW(analytics.Report("levelStart", {{"level", std::to_string(i)}})) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << c.name;
        EXPECT_TRUE(log.Contains(c.target.string())) << c.name << ": the line names the file";
    }
}

TEST_F(JsonLines, AWriteCutShortLeavesNoHalfLine) {
    JsonLinesAnalytics analytics(file, [this] { return clock; });
    analytics.Report("levelStart", {{"level", "0"}});
    const std::string before = Text();
    ASSERT_FALSE(before.empty());

    // A full disk, as the kernel shows it to a writer: the file may grow by a few bytes only.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Growing a file past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // leaves the write to fail with an error, so this has to come before the limit is lowered.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Ten bytes are just enough for the opening {"event": and its space, the fragment that would
    // stay if a cut write were not undone. Only the soft limit is lowered, so it can be raised
    // again without privileges.
    small.rlim_cur = static_cast<rlim_t>(before.size() + 10);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    analytics.Report("levelComplete", {{"level", "0"}, {"completed", true}, {"score", 0}});
    analytics.Report("levelFail", {{"level", "0"}, {"completed", false}, {"score", 0}});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Restored after the limit, so the low limit never meets the default action. Both settings
    // belong to the whole process and would otherwise reach later tests.
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(Text(), before) << "the cut line was taken back";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    analytics.Report("levelFail", {{"level", "0"}, {"completed", false}, {"score", 0}});
    // The two lines are the first report and this one; the two that were cut are dropped, not
    // written later.
    EXPECT_EQ(Lines().size(), 2u) << "with room again the next report is written whole";
}

}  // namespace
}  // namespace mf
