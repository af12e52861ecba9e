#pragma once
// The one time service. The loop is handed each frame's real duration by its backend (a real clock in
// the window, a virtual 1/60 s clock headless) and derives everything else from it.

#include <cstdint>
#include <functional>

namespace mf {

class Time {
public:
    // Frame time in scaled seconds; inside a fixed step it is the fixed step.
    float deltaTime() const { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    // The frame's real duration, whatever the time scale.
    float unscaledDeltaTime() const { return _unscaledDeltaTime; }
    float fixedDeltaTime() const { return _fixedDeltaTime; }
    void SetFixedDeltaTime(float seconds);
    float timeScale() const { return _timeScale; }
    void SetTimeScale(float scale);

    // Game clock: scaled seconds since start.
    double time() const { return _time; }
    // Real seconds since start.
    double realtimeSinceStartup() const { return _realTime; }
    uint64_t frameCount() const { return _frameCount; }
    uint64_t fixedStepCount() const { return _fixedStepCount; }
    bool inFixedStep() const { return _inFixedStep; }

    // The system's UTC clock in seconds since 1970-01-01 00:00:00; tests set their own.
    double utcSeconds() const;
    void SetUtcClock(std::function<double()> clock) { _utcClock = std::move(clock); }

    // At most this many fixed steps run in one frame; a frame never lasts longer than maxDeltaTime.
    static constexpr int kMaxFixedStepsPerFrame = 8;
    static constexpr float kMaxDeltaTime = 1.f / 3.f;
    static constexpr float kDefaultFixedDeltaTime = 0.02f;

private:
    friend class Engine;
    float _deltaTime = 0.f;
    float _unscaledDeltaTime = 0.f;
    float _fixedDeltaTime = kDefaultFixedDeltaTime;
    float _timeScale = 1.f;
    double _time = 0.0;
    double _realTime = 0.0;
    double _accumulator = 0.0;
    uint64_t _frameCount = 0;
    uint64_t _fixedStepCount = 0;
    bool _inFixedStep = false;
    std::function<double()> _utcClock;
};

}  // namespace mf
