/*
 * Turns the command line into an engine configuration, opens the first scene and drives the engine
 * frame by frame through a backend. The caller builds the engine from MakeEngineConfig, attaches
 * analytics if wanted, calls StartGame, then RunLoop, which ticks and draws until a limit or a
 * stop request.
 */
#include "app/game_app.hpp"

#include <chrono>

#include "analytics/proto_events.hpp"
#include "content/scenes.hpp"
#include "platform/json_lines_analytics.hpp"
#include "platform/log.hpp"

namespace mf {

EngineConfig MakeEngineConfig(const Options& options) {
    EngineConfig config;
    config.screenSize = options.window;
    if (!options.dataDir.empty()) config.dataRoot = options.dataDir;
    config.prefsPath =
        options.prefsFile.empty() ? Prefs::DefaultPath() : std::filesystem::path(options.prefsFile);
    config.seed = options.seed;
    // `--simulate` takes effect only without a window, so a windowed run keeps its looks.
    config.simulate = options.simulate && options.headless;
    return config;
}

void UseDesktopAnalytics(Engine& engine, const Options& options) {
    // Set before the early return, so the flag holds even when the preferences have no file and no
    // report is written.
    ProtoEvents::inAuthoringTool = options.dev;
    const std::filesystem::path& prefs = engine.prefs().path();
    if (prefs.empty()) return;
    engine.SetAnalytics(
        std::make_unique<JsonLinesAnalytics>(prefs.parent_path() / JsonLinesAnalytics::kFileName,
                                             [&time = engine.time()] { return time.utcSeconds(); }));
}

void StartGame(Engine& engine) {
    StartGame(engine, FirstScene());
}

void StartGame(Engine& engine, const std::string& scene) {
    RegisterScenes(engine);
    engine.LoadSceneNow(scene);
}

// With `frames` at 3 the limit test passes for counts 0, 1 and 2, so three frames run; at 0 not
// even PollEvents is called. `quit` becomes true only when PollEvents returns false.
LoopResult RunLoop(Engine& engine, Backend& backend, const Options& options,
                   const std::function<void(Engine&)>& beforeFrame, const std::function<bool()>& keepGoing) {
    LoopResult result;
    Engine::Scope scope(engine);  // the backend and `beforeFrame` work between frames
    const auto start = std::chrono::steady_clock::now();
    while (!options.frames || result.frames < *options.frames) {
        if (keepGoing && !keepGoing()) break;
        if (!backend.PollEvents(engine)) {
            result.quit = true;
            break;
        }
        // After the events and before Tick, so input set here counts for this same frame.
        if (beforeFrame) beforeFrame(engine);
        engine.Tick(backend.FrameSeconds());
        backend.Render(engine);
        ++result.frames;
    }
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace mf
