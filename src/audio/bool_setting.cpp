/*
 * Places a toggle by its own width, glides it into view and flips its state on a tap. Without a
 * UIElement it still toggles but doesn't move.
 */
#include "audio/bool_setting.hpp"

#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/ui.hpp"

namespace mf {

void BoolSetting::Awake() {
    _rt = gameObject().GetComponent<UIElement>();
    _img = gameObject().GetComponent<Image>();
    if (!_rt) return;
    const float a = _rt->size().x;
    // A width of 100 gives y -120, -230 and -340 for the first three places, with x gliding from
    // -50 to 70.
    const float y = -(a + a / 5.f) - (a + a / 10.f) * static_cast<float>(_idx);
    _rt->SetAnchoredPosition({-0.5f * a, y});
    _targetPosition = {a / 5.f + 0.5f * a, y};
}

void BoolSetting::FixedUpdate() {
    if (_rt) _slide.Step(*_rt, _targetPosition, engine().time().fixedDeltaTime() * 5.f);
}

void BoolSetting::OnPointerDown() {
    SetState(!_state);
    if (_targetAction) _targetAction(_state);
}

// Doesn't call the action, so a stored setting can be shown without applying it again.
void BoolSetting::SetState(bool state) {
    _state = state;
    if (_img) _img->sprite = state ? _imgOn : _imgOff;
}

void BoolSetting::SetAction(std::function<void(bool)> action) {
    _targetAction = std::move(action);
}

}  // namespace mf
