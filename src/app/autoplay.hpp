#pragma once
// The bot of --autoplay: plays the game only through the pointer, as a finger would, looking at the
// scene as a player looks at the screen. It holds the finger on the track to advance; before a saw
// blade it slides the army to the side the blade leaves free and, for a blade across the whole track,
// lifts the finger until the blade's sweep leaves a gap long enough for the whole army to pass. In
// merge mode it drags equal cards together between fights whenever the merge costs no strength, and
// at any time when a defeated enemy would otherwise find no free slot; in nomerge mode never. It plays
// as the player its seed draws (bot_persona.hpp): late by a reaction time, a little off target, now
// and then stopping to think. One line per level attempt, then the player and a summary line.

#include <functional>
#include <memory>
#include <ostream>

#include "app/options.hpp"
#include "platform/backend.hpp"
#include "platform/engine.hpp"

namespace mf {

class FightManager;

// Registers the scenes, opens the first one and plays on the virtual 60 Hz clock until
// `options.levels` levels were won, `options.attempts` attempts were made, `options.frames` frames ran
// or the campaign is over. Exit code: 0 when the goal was reached or the campaign finished; 3 when the
// attempts ran out (or an attempt stalled) first. With a `backend` (the game window) every frame is
// also drawn, and closing the window ends the run. A won level ends the run only once its scene has
// been left (the chest opened), so the run goes round the whole cycle.
// `attemptEnded` sees each attempt's fight manager the frame the attempt ends, before its scene goes.
using AttemptEnded = std::function<void(const FightManager&)>;
int RunAutoplay(Engine& engine, const Options& options, std::ostream& out, Backend* backend = nullptr,
                const AttemptEnded& attemptEnded = {});

// The same run a frame at a time, so several games can be interleaved in one process.
class AutoplayRun {
public:
    // Registers the scenes and opens the first one.
    AutoplayRun(Engine& engine, const Options& options, std::ostream& out, Backend* backend = nullptr,
                AttemptEnded attemptEnded = {});
    ~AutoplayRun();
    AutoplayRun(const AutoplayRun&) = delete;
    AutoplayRun& operator=(const AutoplayRun&) = delete;

    // Drives and plays one frame; false (and no frame played) once the run is over.
    bool Step();
    // The summary line; returns RunAutoplay's exit code.
    int Finish();
    int frames() const;

private:
    struct State;
    std::unique_ptr<State> _s;
};

}  // namespace mf
