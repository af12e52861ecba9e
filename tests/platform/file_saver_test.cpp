// Saves written behind the game's back: the last text wins, nothing is left half-done, a reader of the
// same preferences sees every save made before it, and a save that fails is still reported.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_saver.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace mf {
namespace {

namespace fs = std::filesystem;

// Exercises file writes that run behind the caller, in a fresh directory for each test, first
// through FileSaver itself and then through Prefs. Text is posted with a target and a temp path,
// and the test reads the file back after a wait, a flush or the end of the saver. The last test
// puts a plain file where a folder is needed, so that saving fails, and counts the error lines
// held by a LogCapture.
class FileSaverTest : public ::testing::Test {
protected:
    FileSaverTest() {
        static std::atomic<int> counter{0};
        // The process id keeps test programs running side by side apart, and the counter keeps
        // fixtures within one process apart.
        dir = fs::path(::testing::TempDir()) /
              ("mf_saver_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~FileSaverTest() override {
        // With an error_code, remove_all reports a filesystem error instead of throwing; a throw
        // out of a destructor would end the whole run.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

TEST_F(FileSaverTest, EachFileEndsWithItsLastTextAndNoTempFile) {
    FileSaver saver;
    const fs::path a = dir / "a.json", b = dir / "b.json";
    for (int i = 0; i < 300; ++i) {
        saver.Post(a, dir / "a.tmp", "a" + std::to_string(i));
        // The last multiple of 3 below 300 is 297, so b must end as b297 while a, posted every
        // round, ends as a299.
        if (i % 3 == 0) saver.Post(b, dir / "b.tmp", "b" + std::to_string(i));
    }
    saver.Wait(a);
    EXPECT_FALSE(saver.Pending(a));
    EXPECT_EQ(Read(a), "a299");
    saver.Wait(b);
    EXPECT_EQ(Read(b), "b297");
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
    EXPECT_TRUE(saver.TakeProblems(a).empty());
}

TEST_F(FileSaverTest, WhatIsStillWaitingIsWrittenWhenTheSaverEnds) {
    const fs::path file = dir / "late.json";
    {
        // There is no Wait in this block: the saver's destructor at the closing brace has to get
        // the 49 onto disk before the read below.
        FileSaver saver;
        for (int i = 0; i < 50; ++i)
            saver.Post(file, dir / "late.tmp", std::to_string(i));
    }
    EXPECT_EQ(Read(file), "49");
}

TEST_F(FileSaverTest, ASecondCopyOfThePreferencesSeesEverySaveOfTheFirst) {
    const fs::path file = dir / "prefs.json";
    Prefs first(file);
    for (int coins = 1; coins <= 200; ++coins)
        first.SetInt("coins", coins);
    const Prefs second(file);
    EXPECT_EQ(second.GetInt("coins"), 200);
    first.Flush();
    EXPECT_NE(Read(file).find("\"coins\": 200"), std::string::npos);
}

TEST_F(FileSaverTest, ASaveThatFailsIsLoggedOnTheGamesThread) {
    const fs::path blocker = dir / "not_a_folder";
    std::ofstream(blocker) << "x";
    LogCapture log;
    {
        Prefs prefs(blocker / "prefs.json");
        prefs.SetInt("level", 3);
        prefs.Flush();
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("prefs: cannot write")) << "reported by the flush";
        EXPECT_EQ(prefs.GetInt("level"), 3) << "the value lives on in memory";
        // No flush follows, so the second error must come from the destructor at the closing
        // brace; log is declared outside the block to outlive it.
        prefs.SetInt("level", 4);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << "the last failure is reported when the preferences end";
}

}  // namespace
}  // namespace mf
