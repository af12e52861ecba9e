#pragma once
// Sets up the analytics service once per run, lets the splash screen move on when it is ready, and keeps
// the session counters in the preferences: each session's number, when it started and when the last
// one stopped. Once the splash screen has handed over to the game, a focus loss closes a session and a
// focus gain opens the next.

#include <string>

#include "platform/engine.hpp"
#include "platform/instance.hpp"

namespace mf {

class EventInit : public Behaviour {
public:
    static inline Instance<EventInit> instance;

    // Whole-run flags: the instance lives on the object kept across scene loads, so they last the run,
    // and a second game in the same process starts with its own.
    bool gameLaunched = false;
    bool brindleInitialized = false;
    bool analyticsInitialized = false;

    void Awake() override;
    void Start() override;

    void OnInitializedDefault();
    void OnSessionStart();
    void OnSessionStop();
    void OnApplicationFocus(bool hasFocus);
    int GetTimestampSecond() const;

    static constexpr const char* kSessionNumberKey = "SessionNumber";
    static constexpr const char* kLastTimestampStartKey = "LastTimestampStart";
    static constexpr const char* kLastTimestampStopKey = "LastTimestampStop";
};

}  // namespace mf
