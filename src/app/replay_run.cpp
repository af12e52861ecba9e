/*
 * Recording and playback share one hook, the input latch filter: the recorder's filter writes each
 * latched input out as a frame line, and the replay's filter puts the recorded input in its place.
 * The header goes out in the constructor, ahead of the frame lines. RunReplay restores
 * preferences, screen and input but not the seed, so its engine has to be built from
 * ReplayEngineConfig.
 */
#include "app/replay_run.hpp"

#include <cstdio>
#include <stdexcept>

#include "app/game_app.hpp"
#include "app/world_hash.hpp"

namespace mf {

InputRecorder::InputRecorder(Engine& engine, const std::filesystem::path& file, uint64_t seed,
                             const std::string& dataDigest)
    : _engine(engine), _out(file, std::ios::binary | std::ios::trunc), _screen(engine.screenSize()) {
    if (!_out) throw std::runtime_error("cannot write the replay file " + file.string());
    ReplayHeader header;
    header.seed = seed;
    header.dataDigest = dataDigest;
    header.screen = _screen;
    header.prefs = engine.prefs().values();
    _out << HeaderLine(header) << '\n';
    engine.input().SetLatchFilter([this](InputFrame& input) {
        ReplayFrame frame;
        frame.dt = _engine.time().unscaledDeltaTime();
        frame.input = input;
        // _screen starts as the header's size, so a size is written once per change: going from
        // 540x960 to 600x960 marks one frame, and the frames after it carry none.
        if (_engine.screenSize() != _screen) frame.screen = _screen = _engine.screenSize();
        _out << FrameLine(frame) << '\n';
    });
}

InputRecorder::~InputRecorder() {
    // The filter captures this, so it is taken off while the recorder still exists; a later latch
    // would write through a destroyed object.
    _engine.input().SetLatchFilter({});
    _out.flush();
}

EngineConfig ReplayEngineConfig(const Options& options, const ReplayHeader& header) {
    EngineConfig config = MakeEngineConfig(options);
    config.seed = header.seed;
    config.screenSize = header.screen;
    // A replay must not move the player's own progress on.
    config.prefsPath =
        options.prefsFile.empty() ? std::filesystem::path() : std::filesystem::path(options.prefsFile);
    return config;
}

int RunReplay(Engine& engine, const Replay& replay, const Options& options, std::ostream& out,
              Backend* backend) {
    Engine::Scope scope(engine);
    Prefs& prefs = engine.prefs();
    // Keys the header lacks must not survive, and the game must start from the recorded values, so
    // this comes before StartGame.
    prefs.DeleteAll();
    for (const auto& [key, value] : replay.header.prefs)
        prefs.SetInt(key, value);
    StartGame(engine);
    const ReplayFrame* current = nullptr;
    engine.input().SetLatchFilter([&current](InputFrame& input) {
        if (current) input = current->input;
    });
    int frames = 0;
    glm::ivec2 screen = replay.header.screen;
    for (const ReplayFrame& frame : replay.frames) {
        if (options.frames && frames >= *options.frames) break;
        if (backend && !backend->PollEvents(engine)) break;
        // The window's own resizes are overruled: the recorded screen is what the game saw.
        if (frame.screen) screen = *frame.screen;
        if (engine.screenSize() != screen) engine.SetScreenSize(screen);
        current = &frame;
        engine.Tick(frame.dt);
        if (backend) backend->Render(engine);
        ++frames;
        if (options.hashEvery && frames % *options.hashEvery == 0) {
            char line[64];
            std::snprintf(line, sizeof line, "hash %d %016llx\n", frames,
                          static_cast<unsigned long long>(WorldHash(engine)));
            out << line;
        }
    }
    // The filter refers to the local current, which ends with this function.
    engine.input().SetLatchFilter({});
    out << "replay: " << frames << " of " << replay.frames.size() << " frames played\n";
    return 0;
}

}  // namespace mf
