#pragma once
// Recording a run's frames into a replay file, and playing a replay file back.

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "app/options.hpp"
#include "app/replay_file.hpp"
#include "platform/backend.hpp"
#include "platform/engine.hpp"

namespace mf {

// From construction to destruction, every frame the engine plays is written down as it latches its
// input. Construct it before the game starts: the header keeps the preferences the game starts from.
class InputRecorder {
public:
    // Throws std::runtime_error when the file cannot be written.
    InputRecorder(Engine& engine, const std::filesystem::path& file, uint64_t seed,
                  const std::string& dataDigest);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

private:
    Engine& _engine;
    std::ofstream _out;
    glm::ivec2 _screen;
};

// The engine a replay plays on: the recorded seed and screen; the preferences in memory unless
// `options.prefsFile` names a file.
EngineConfig ReplayEngineConfig(const Options& options, const ReplayHeader& header);
// Registers the scenes with the recorded preferences in place and plays the recorded frames, or the
// first `options.frames` of them; with a `backend` each frame is drawn too and closing the window
// stops. Prints `hash <frame> <fingerprint>` lines as the bot does with `options.hashEvery`.
int RunReplay(Engine& engine, const Replay& replay, const Options& options, std::ostream& out,
              Backend* backend = nullptr);

}  // namespace mf
