#include "tutorial/black_screen_tuto.hpp"

#include <cmath>

#include "platform/log.hpp"
#include "state/time_manager.hpp"

namespace mf {

void BlackScreenTuto::Awake() {
    instance = this;
}

void BlackScreenTuto::Start() {
    _img = gameObject().GetComponent<Image>();
    if (!_img) Log::Error("BlackScreenTuto on '" + gameObject().name + "': no image");
    _showOpacity = 0.8f;
    SetOpacity(0.f);
}

void BlackScreenTuto::Update() {
    if (!_img) return;
    const float alpha = _img->color.a;
    if (alpha == _targetOpacity) return;
    float next = _targetOpacity;
    // The last hundredth snaps: an easing that never arrives would keep the layer faintly on.
    if (std::abs(_targetOpacity - alpha) > 0.01f)
        next = alpha + (_targetOpacity - alpha) * (TimeManager::UnscaledDeltaTime() * 7.f);
    SetOpacity(next);
}

void BlackScreenTuto::SetOpacity(float opacity) {
    if (_img) _img->color.a = opacity;
}

}  // namespace mf
