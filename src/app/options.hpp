#pragma once
// The command line of the `mergefront` executable.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/screenshot_moment.hpp"

namespace mf {

inline constexpr int kScreenshotMomentFrameCap = 72000;

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<int> frames;
    glm::ivec2 window{540, 960};
    enum class Autoplay { Off, Merge, NoMerge };
    Autoplay autoplay = Autoplay::Off;
    std::optional<int> levels;
    std::optional<int> attempts;
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string dataDir;
    std::string prefsFile;
    bool dev = false;
    bool validate = false;
    std::optional<int> dumpLevel;
    std::string screenshot;
    std::vector<ScreenshotMoment> screenshotAt;  // pictures taken at moments of the game, in this order
    bool reportFps = false;
    bool showFps = false;
    std::optional<int> hashEvery;  // autoplay or replay: print the world's fingerprint every N frames
    std::string recordFile;        // write the run's frames into this replay file
    std::string replayFile;        // play this replay file back instead of a player or the bot
    bool simulate = false;         // headless: skip the looks that change nothing in the game
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was understood
};

ParseResult ParseOptions(const std::vector<std::string>& args);
void PrintUsage(std::ostream& out);

}  // namespace mf
