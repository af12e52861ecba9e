/*
 * Fades an image's alpha: Show and Hide only set a target, and Update closes the gap frame by
 * frame.
 */
#include "hud/black_screen_chest.hpp"

#include <cmath>

#include "platform/log.hpp"
#include "state/time_manager.hpp"

namespace mf {

void BlackScreenChest::Awake() {
    instance = this;
}

void BlackScreenChest::Start() {
    _img = gameObject().GetComponent<Image>();
    if (!_img) Log::Error("BlackScreenChest: no image on " + gameObject().name);
    _showOpacity = 0.8f;
    SetOpacity(0.f);
}

float BlackScreenChest::opacity() const {
    return _img ? _img->color.a : 0.f;
}

void BlackScreenChest::SetOpacity(float opacity) {
    if (_img) _img->color.a = opacity;
}

void BlackScreenChest::Update() {
    if (!_img) return;
    float a = _img->color.a;
    if (a == _targetOpacity) return;
    // Easing alone would keep creeping, so the last 0.01 is jumped. A 0.02 s frame takes 14% of
    // the gap: 0.8 shrinks to 0.688.
    if (std::fabs(a - _targetOpacity) > 0.01f)
        a = Lerp(a, _targetOpacity, TimeManager::UnscaledDeltaTime() * 7.f);
    else
        a = _targetOpacity;
    SetOpacity(a);
}

}  // namespace mf
