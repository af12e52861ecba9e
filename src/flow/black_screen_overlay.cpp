/*
 * Update moves the image's alpha towards the target each frame and, once the two match, carries
 * out a pending scene change through GameStatic.
 */
#include "flow/black_screen_overlay.hpp"

#include <cmath>

#include "state/game_static.hpp"
#include "state/time_manager.hpp"

namespace mf {

void BlackScreenOverlay::Awake() {
    instance = this;
    _img = gameObject().GetComponent<Image>();
}

void BlackScreenOverlay::SetOpacity(float opacity) {
    _img->color.a = opacity;
}

float BlackScreenOverlay::GetOpacity() const {
    return _img->color.a;
}

void BlackScreenOverlay::UpdateScene() {
    if (_isUpdatingScene) return;
    _targetOpacity = 1.f;
    _isUpdatingScene = true;
}

void BlackScreenOverlay::Update() {
    const float a = GetOpacity();
    // The exact comparison can succeed because an alpha within 0.01 of the target is set to the
    // target itself.
    if (a != _targetOpacity) {
        // Real time: the fade keeps its pace during slow motion.
        const float next = std::fabs(a - _targetOpacity) > 0.01f
                               ? Lerp(a, _targetOpacity, TimeManager::UnscaledDeltaTime() * 7.f)
                               : _targetOpacity;
        SetOpacity(next);
    } else if (_isUpdatingScene) {
        // Cleared first, so one request leads to one scene change.
        _isUpdatingScene = false;
        GameStatic::instance->UpdateScene();
    }
}

}  // namespace mf
