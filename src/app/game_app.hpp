#pragma once
// Runs the game: the engine with its scenes, driven frame by frame by a backend.

#include <functional>
#include <ostream>
#include <string>

#include "app/options.hpp"
#include "platform/backend.hpp"
#include "platform/engine.hpp"

namespace mf {

EngineConfig MakeEngineConfig(const Options& options);
// Level reports go to "analytics.jsonl" beside the preferences file, none in the authoring mode.
void UseDesktopAnalytics(Engine& engine, const Options& options);

// The app stopping closes its session, as losing the focus would.
class SessionCloser {
public:
    explicit SessionCloser(Engine& engine) : _engine(engine) {}
    ~SessionCloser() { _engine.SetFocused(false); }
    SessionCloser(const SessionCloser&) = delete;
    SessionCloser& operator=(const SessionCloser&) = delete;

private:
    Engine& _engine;
};

// Registers the scenes and opens the first one (the splash screen), or the one named.
void StartGame(Engine& engine);
void StartGame(Engine& engine, const std::string& scene);

struct LoopResult {
    int frames = 0;
    double wallSeconds = 0.0;
    bool quit = false;  // the player closed the window
};

// Runs frames until `options.frames` (if given), the backend quits, or `keepGoing` says stop.
// `beforeFrame` runs before each frame (the bot presses the pointer there).
LoopResult RunLoop(Engine& engine, Backend& backend, const Options& options,
                   const std::function<void(Engine&)>& beforeFrame = {},
                   const std::function<bool()>& keepGoing = {});

}  // namespace mf
