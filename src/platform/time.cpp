/*
 * Guards the settings that game time is derived from, and reads UTC from the replacement clock if
 * one is set, else from the system.
 */
#include "platform/time.hpp"

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace mf {

void Time::SetFixedDeltaTime(float seconds) {
    // NaN fails every comparison, so `<= 0` alone would let it through.
    if (!std::isfinite(seconds) || seconds <= 0.f) throw std::invalid_argument("fixed step must be positive");
    _fixedDeltaTime = seconds;
}

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.f) throw std::invalid_argument("time scale must be 0 or more");
    _timeScale = scale;
}

double Time::utcSeconds() const {
    if (_utcClock) return _utcClock();
    // The system clock counts from the Unix epoch in UTC.
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace mf
