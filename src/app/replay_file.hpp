#pragma once
// Replay files: JSON lines. The first line is the header: the seed, a digest of the data the game was
// played on, the screen size and the stored preferences the game started from. Every further line is
// one frame: its time step, its pointer and key input and, when it changed, the screen size. The same
// seed, data, preferences and frames play the same game again.
//
//   {"replay":1,"seed":1,"data":"5f3c...","screen":[540,960],"prefs":{"level":2}}
//   {"dt":0.0166666675,"x":270,"y":310,"held":true,"down":true}

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input.hpp"

namespace mf {

constexpr int kReplayVersion = 1;
// A long session is a few megabytes; the reader refuses anything far past that.
constexpr size_t kMaxReplayBytes = size_t{256} << 20;

struct ReplayHeader {
    uint64_t seed = 1;
    std::string dataDigest;
    glm::ivec2 screen{540, 960};
    std::map<std::string, int> prefs;
};

struct ReplayFrame {
    float dt = 0.f;
    InputFrame input;
    std::optional<glm::ivec2> screen;  // when the screen was resized before this frame
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
};

// A digest of every regular file under the data root, their paths and their bytes, as 16 hex digits.
// A file over the game's own size limit counts by its path and size.
std::string DataDigest(const std::filesystem::path& dataRoot);

std::string HeaderLine(const ReplayHeader& header);
std::string FrameLine(const ReplayFrame& frame);

struct ReplayRead {
    std::optional<Replay> replay;
    std::string problem;  // "FILE: line N: what", when there is no replay
};
// Reads and checks a whole file; `expectedDigest` is the digest of the data it is to be played on.
ReplayRead ReadReplayFile(const std::filesystem::path& path, const std::string& expectedDigest);
ReplayRead ParseReplay(const std::string& text, const std::string& fileName,
                       const std::string& expectedDigest);

}  // namespace mf
