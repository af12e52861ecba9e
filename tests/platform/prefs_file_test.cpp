// The preferences file as a hostile disk leaves it: progress that cannot be read is moved aside and
// never overwritten, reads are bounded and never block, links are written through, and temp files of
// killed saves are cleaned up. Saves are written behind the game's back: the last text wins, a reader
// of the same preferences sees every save made before it, and a save that fails is still reported.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_saver.hpp"
#include "platform/limited_json.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace mf {
namespace {

namespace fs = std::filesystem;

class PrefsFile : public ::testing::Test {
protected:
    PrefsFile() {
        // Shared by the tests of one process, while the pid keeps processes running side by side
        // apart. A pid can come round again, so a folder left under the same name is removed
        // first.
        static std::atomic<int> counter{0};
        dir = fs::path(::testing::TempDir()) /
              ("mf_prefs_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.json";
    }
    ~PrefsFile() override {
        // The error_code forms are used so that a failed clean-up cannot throw out of the
        // destructor.
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const fs::path& p, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before the next line of a test runs.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    }
    std::vector<fs::path> BadFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind("prefs.json.bad-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    fs::path dir, file;
};

TEST_F(PrefsFile, AFileThatCannotBeParsedIsMovedAsideIntactAndNeverOverwritten) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The binary text is given its length, 11, because it holds a zero byte at which a plain C
    // string would end: 3 bytes, the zero and the 7 of garbage.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"truncated object", R"({"level":1,"coins":7)"},
        {"not an object", "[1,2,3]"},
        {"binary", std::string("\x01\xff\xfe\0garbage", 11)},
        {"nested past the limit",
         R"({"level":1,"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the file kept from the case before has to go, or the
        // count of 1 below would fail.
        for (const fs::path& bad : BadFiles())
            fs::remove(bad);
        Write(file, c.text);
        LogCapture log;
        Prefs prefs(file);
        EXPECT_FALSE(prefs.HasKey("level"));
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        const std::string warning = log.Texts(LogLevel::Warning).front();
        const std::vector<fs::path> bad = BadFiles();
        ASSERT_EQ(bad.size(), 1u);
        EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
        EXPECT_NE(warning.find(bad.front().string()), std::string::npos) << warning;
        EXPECT_EQ(Read(bad.front()), c.text) << "kept byte for byte";

        prefs.SetInt("coins", 150);
        EXPECT_EQ(Prefs(file).GetInt("coins"), 150) << "a fresh file beside the bad one";
        EXPECT_EQ(Read(bad.front()), c.text);
    }
}

TEST_F(PrefsFile, ValuesThatAreNotIntsAreKeptInACopyBeforeASaveDropsThem) {
    const std::string text = R"({"level": 3, "coins": "150"})";
    Write(file, text);
    LogCapture log;
    Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("level"), 3) << "what can be read is used";
    EXPECT_FALSE(prefs.HasKey("coins"));
    ASSERT_EQ(BadFiles().size(), 1u);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_NE(log.Texts(LogLevel::Warning).front().find(BadFiles().front().string()), std::string::npos);
    // The save writes only what was read as ints, so coins is lost from the file here; the copy
    // made at loading is what still holds it.
    prefs.SetInt("level", 4);
    EXPECT_EQ(Read(BadFiles().front()), text);
}

TEST_F(PrefsFile, TwoBadFilesInOneSecondBothSurvive) {
    LogCapture quiet;
    Write(file, "first {");
    // The temporary Prefs moves the bad file aside and has to be done with its save before the
    // next text is written over it. Both moves can fall in one second, so names made from the time
    // alone would clash.
    Prefs(file).SetInt("level", 1);
    Write(file, "second {");
    Prefs(file).SetInt("level", 2);
    std::vector<std::string> kept;
    for (const fs::path& bad : BadFiles())
        kept.push_back(Read(bad));
    // Directory order is unspecified, so the texts are sorted before they are compared.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first {", "second {"}));
}

TEST_F(PrefsFile, AFileThatExistsButCannotBeOpenedIsMovedAsideNotReplaced) {
    // A link to itself cannot be opened by anyone; a file of mode 000 by anyone but root.
    fs::create_symlink("prefs.json", file);
    {
        LogCapture log;
        Prefs prefs(file);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        prefs.SetInt("coins", 150);
    }
    ASSERT_EQ(BadFiles().size(), 1u);
    EXPECT_EQ(fs::read_symlink(BadFiles().front()), "prefs.json") << "the link itself, kept";
    EXPECT_EQ(Prefs(file).GetInt("coins"), 150);

    // Root reads a file whatever its mode, so the second half would prove nothing there.
    if (::geteuid() == 0) return;
    fs::remove(BadFiles().front());
    Write(file, R"({"level":1,"coins":7})");
    fs::permissions(file, fs::perms::none);
    {
        LogCapture quiet;
        Prefs prefs(file);
        EXPECT_FALSE(prefs.HasKey("coins"));
        prefs.SetInt("coins", 150);
    }
    ASSERT_EQ(BadFiles().size(), 1u);
    // The move keeps the mode of 000, so the test must grant itself reading before it can compare
    // the text.
    fs::permissions(BadFiles().front(), fs::perms::owner_read);
    EXPECT_EQ(Read(BadFiles().front()), R"({"level":1,"coins":7})");
}

TEST_F(PrefsFile, WhatIsNoRegularFileOrTooLargeIsLeftAloneAndNeverWaitedOn) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // The first two would hang a plain read: /dev/zero has no end, and opening a FIFO to read
    // waits for a writer. The too-large file must stay last, since the size check after the loop
    // looks at what that case leaves behind.
    const std::vector<Case> cases = {
        {"link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"fifo without a writer", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"one byte too large", [](const fs::path& p) { Write(p, std::string(kMaxJsonBytes + 1, ' ')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file);
        c.make(file);
        // Looks at the link itself, not what it points to, so a link replaced by a regular file is
        // noticed.
        const fs::file_status before = fs::symlink_status(file);
        LogCapture log;
        Prefs prefs(file);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_FALSE(prefs.persistent());
        prefs.SetInt("level", 3);
        EXPECT_EQ(prefs.GetInt("level"), 3) << "the run goes on in memory";
        EXPECT_EQ(fs::symlink_status(file).type(), before.type()) << "not replaced";
        EXPECT_TRUE(BadFiles().empty()) << "not moved either";
    }
    EXPECT_EQ(fs::file_size(file), kMaxJsonBytes + 1);
}

TEST_F(PrefsFile, ALinkedFileIsWrittenThroughToItsTarget) {
    fs::create_directories(dir / "real");
    const fs::path target = dir / "real" / "store.json";
    Write(target, R"({"level": 2})");
    fs::create_symlink(fs::path("real") / "store.json", file);  // relative, as users make them
    {
        Prefs prefs(file);
        EXPECT_EQ(prefs.GetInt("level"), 2);
        prefs.SetInt("coins", 5);
    }
    // A save that renamed its temp file onto the link would leave a regular file here and the
    // target unchanged.
    EXPECT_TRUE(fs::is_symlink(file));
    const Prefs reread(target);
    EXPECT_EQ(reread.GetInt("level"), 2);
    EXPECT_EQ(reread.GetInt("coins"), 5);
    for (const auto& entry : fs::directory_iterator(dir / "real"))
        EXPECT_EQ(entry.path().filename(), "store.json") << "no temp file left";
}

TEST_F(PrefsFile, TempFilesOfKilledSavesGoAtStartThoseOfALiveGameStay) {
    Write(file, R"({"level": 1})");
    const fs::path dead = dir / "prefs.json.tmp.999999999";  // beyond any pid the kernel hands out
    // The number at the end of the name stands for the pid of the saving process. The test's
    // parent is a process that is still running, so its file must be spared.
    const fs::path live = dir / ("prefs.json.tmp." + std::to_string(::getppid()));
    const fs::path other = dir / "prefs.json.tmp.notes";
    for (const fs::path& p : {dead, live, other})
        Write(p, "{");
    const Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("level"), 1);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other)) << "not a temp file of ours";
}

TEST_F(PrefsFile, SeveralValuesGoOutInOneSaveAndOutOfRangeCountsSaturate) {
    Write(file, R"({"coins": 5000000000, "debt": -5000000000, "level": 4})");
    Prefs prefs(file);
    // 5000000000 does not fit in an int, whose largest value is 2147483647 where it has 32 bits;
    // the count is held at the limit, not wrapped to some other number.
    EXPECT_EQ(prefs.GetInt("coins"), std::numeric_limits<int>::max());
    EXPECT_EQ(prefs.GetInt("debt"), std::numeric_limits<int>::min());
    const int saves = prefs.saves();
    prefs.SetInts({{"level", 5}, {"coins", 12}});
    EXPECT_EQ(prefs.saves(), saves + 1);
    const Prefs reread(file);
    EXPECT_EQ(reread.GetInt("level"), 5);
    EXPECT_EQ(reread.GetInt("coins"), 12);
}

TEST_F(PrefsFile, EachFileEndsWithItsLastTextAndNoTempFile) {
    FileSaver saver;
    const fs::path a = dir / "a.json", b = dir / "b.json";
    // b is posted at multiples of 3, so its last text is b297. The test does not ask which of the
    // earlier texts reached the disk, only that the last one for each path wins.
    for (int i = 0; i < 300; ++i) {
        saver.Post(a, dir / "a.tmp", "a" + std::to_string(i));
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

TEST_F(PrefsFile, WhatIsStillWaitingIsWrittenWhenTheSaverEnds) {
    const fs::path late = dir / "late.json";
    {
        FileSaver saver;
        for (int i = 0; i < 50; ++i)
            saver.Post(late, dir / "late.tmp", std::to_string(i));
    }
    EXPECT_EQ(Read(late), "49");
}

TEST_F(PrefsFile, ASecondCopyOfThePreferencesSeesEverySaveOfTheFirst) {
    Prefs first(file);
    for (int coins = 1; coins <= 200; ++coins)
        first.SetInt("coins", coins);
    // Built with no flush before it, so its load has to take account of saves still waiting. Read
    // goes straight to the disk and therefore needs the Flush first.
    const Prefs second(file);
    EXPECT_EQ(second.GetInt("coins"), 200);
    first.Flush();
    EXPECT_NE(Read(file).find("\"coins\": 200"), std::string::npos);
}

TEST_F(PrefsFile, ASaveThatFailsIsLoggedOnTheGamesThread) {
    // A regular file stands where the folder would be, so the save fails for root too, unlike one
    // into a folder closed off by permissions.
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
        // Not flushed, so the failure is left to be reported as prefs ends; log is declared
        // outside the block and is still there to count it.
        prefs.SetInt("level", 4);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << "the last failure is reported when the preferences end";
}

}  // namespace
}  // namespace mf
