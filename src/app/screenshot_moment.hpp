#pragma once
// Named moments of the game that --screenshot-at waits for, so a picture shows the same beat of a
// level on any machine: "fight", "merge", "win" and so on, optionally a number of frames after it.

#include <optional>
#include <string>
#include <vector>

namespace mf {

class Engine;

struct ScreenshotMoment {
    std::string name;
    int afterFrames = 0;  // frames drawn once the moment has come, before the picture is taken
    std::string file;     // empty: the --screenshot file
};

// Every moment name, in the order a level reaches them.
const std::vector<std::string>& ScreenshotMomentNames();
// "NAME", "NAME+FRAMES", either with "=FILE" after it; nullopt (and `error` set) for an unknown name or a bad
// frame count.
std::optional<ScreenshotMoment> ParseScreenshotMoment(const std::string& text, std::string& error);
// Whether the running scene is at the moment now. An unknown name is never reached.
bool MomentReached(Engine& engine, const std::string& name);

}  // namespace mf
