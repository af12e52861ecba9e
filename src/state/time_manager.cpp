#include "state/time_manager.hpp"

#include <algorithm>

namespace mf {

void TimeManager::Awake() {
    instance = this;
    // The fixed step of normal speed. Created while slowed, the step is still scaled: dividing by the
    // scale keeps a slowed step from becoming the new normal.
    const Time& time = engine().time();
    _defaultDeltaTime =
        time.timeScale() > 0.f ? time.fixedDeltaTime() / time.timeScale() : time.fixedDeltaTime();
}

void TimeManager::SetTimeScale(float timeScale) {
    Time& time = engine().time();
    time.SetTimeScale(timeScale);
    time.SetFixedDeltaTime(_defaultDeltaTime * timeScale);
}

void TimeManager::BossSlowMotion() {
    _mode = 0;
    SetTimeScale(_slowdownFactor);
}

void TimeManager::SlowMotion(float timeScale) {
    _mode = 1;
    SetTimeScale(timeScale);
}

void TimeManager::Update() {
    Time& time = engine().time();
    if (_mode != 0 || time.timeScale() == 1.f) return;
    const float scale = std::clamp(time.timeScale() + time.unscaledDeltaTime() / _slowdownLength, 0.f, 1.f);
    time.SetTimeScale(scale);
    time.SetFixedDeltaTime(scale * _defaultDeltaTime);
}

float TimeManager::UnscaledDeltaTime() {
    const Time& time = Engine::Current().time();
    // A scale of 0 would divide by zero; the real frame time is the answer then.
    if (time.timeScale() == 0.f) return time.unscaledDeltaTime();
    return time.deltaTime() * (1.f / time.timeScale());
}

}  // namespace mf
