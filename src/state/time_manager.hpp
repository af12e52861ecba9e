#pragma once
// Owns the game's time scale: the boss slow motion of a win (one fifth of normal speed, easing back to
// normal over real seconds), a held slow motion, and the real frame time for effects that must not slow
// down. The fixed step is kept proportional to the scale so movement stays smooth while slowed.

#include "platform/engine.hpp"
#include "platform/instance.hpp"

namespace mf {

class TimeManager : public Behaviour {
public:
    static inline Instance<TimeManager> instance;

    void Awake() override;
    void Update() override;

    void BossSlowMotion();
    // Held at `timeScale` until something sets the scale again. The scale must not be 0.
    void SlowMotion(float timeScale);
    void SetTimeScale(float timeScale);
    // The real duration of the frame, derived from the scaled frame time.
    static float UnscaledDeltaTime();

    int mode() const { return _mode; }
    float defaultDeltaTime() const { return _defaultDeltaTime; }

private:
    float _slowdownFactor = 0.2f;
    float _slowdownLength = 3.f;
    int _mode = 0;  // 0: recovers towards 1 by itself; 1: held
    float _defaultDeltaTime = Time::kDefaultFixedDeltaTime;
};

}  // namespace mf
