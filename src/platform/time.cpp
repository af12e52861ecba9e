#include "platform/time.hpp"

#include <cmath>
#include <stdexcept>

namespace mf {

void Time::SetFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.f) throw std::invalid_argument("fixed step must be positive");
    _fixedDeltaTime = seconds;
}

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.f) throw std::invalid_argument("time scale must be 0 or more");
    _timeScale = scale;
}

}  // namespace mf
