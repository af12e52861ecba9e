// Where the game looks for its data when no folder is given: beside an installed executable, else in
// the source tree for an executable of the build tree, never in the source tree for any other.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/resources.hpp"

namespace mf {
namespace {

namespace fs = std::filesystem;

TEST(DataRoot, InstalledDataWinsThenTheSourceTreeForBuildsOnly) {
    const fs::path top = fs::path(testing::TempDir()) / ("mf_data_root_" + std::to_string(::getpid()));
    fs::remove_all(top);
    const fs::path source = top / "src" / "data", build = top / "src" / "build";
    const fs::path prefix = top / "opt" / "game";
    for (const fs::path& dir :
         {source, build / "tools", prefix / "bin", prefix / "share" / "mergefront" / "data",
          top / "usr" / "bin", top / "src" / "builder"})
        fs::create_directories(dir);

    struct Case {
        const char* name;
        fs::path executableDir;
        fs::path expected;
    };
    const Case cases[] = {
        {"installed", prefix / "bin", prefix / "share" / "mergefront" / "data"},
        {"installed, named with dots", prefix / "bin" / ".." / "bin",
         prefix / "share" / "mergefront" / "data"},
        {"the build tree", build, source},
        {"below the build tree", build / "tools", source},
        {"beside the build tree, a prefix of its name", top / "src" / "builder",
         top / "src" / "share" / "mergefront" / "data"},
        {"installed without its data", top / "usr" / "bin", top / "usr" / "share" / "mergefront" / "data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Resources::DataRootFor(c.executableDir, build, source), c.expected);
    }
    fs::remove_all(top);
}

}  // namespace
}  // namespace mf
