/*
 * Moves the chest's animator along from its flags and clip time, then fits the sparkles and the
 * lid angle to its state. Without an enabled animator the update ends early and the lid keeps its
 * last angle.
 */
#include "hud/chest_lid.hpp"

#include <cmath>

namespace mf {

void ChestLid::Start() {
    _animator = gameObject().GetComponent<Animator>();
}

void ChestLid::Update() {
    Animator* animator = _animator.get();
    if (!animator || !animator->enabled()) return;
    const std::string& state = animator->currentState();
    if (state == "ChestIdle" && animator->GetBool("opening")) animator->Play("Opening");
    if (state == "Opening" && animator->normalizedTime() >= 1.f) animator->Play("CanOpen");
    if (_twinkle) {
        const bool waiting = animator->currentState() == "ChestIdle";
        if (waiting && !_twinkle->isPlaying()) _twinkle->Play();
        if (!waiting && _twinkle->isPlaying()) _twinkle->Stop();
    }

    const float t = animator->stateTime();
    float target = 0.f;
    if (animator->GetBool("open"))
        target = kOpenAngle;
    else if (animator->currentState() == "Opening")
        target = 6.f + 6.f * std::sin(t * 45.f);  // the lid strains against the lock
    const float rate = animator->GetBool("open") ? 10.f : 30.f;
    // The angle closes a share of the gap each frame: at rate 10 and 0.02 s, opening goes 0, 23,
    // 41.4 degrees towards 115.
    _angle = Lerp(_angle, target, engine().time().deltaTime() * rate);
    if (_lid) _lid->SetLocalEulerAngles({_angle, 0.f, 0.f});
}

}  // namespace mf
