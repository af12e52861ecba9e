/*
 * Moves a gold piece by hand once its delay is over. FixedUpdate starts the StartMove sequence a
 * single time, and the sequence hands the piece back by setting the flying state; from then on
 * each step moves and shrinks it until it arrives. The pieces share the chest's goldArrived flag,
 * so only the first sets the counter's target.
 */
#include "hud/gold.hpp"

#include "flow/black_screen_overlay.hpp"
#include "hud/chest_animation.hpp"
#include "hud/coins.hpp"
#include "platform/render.hpp"
#include "platform/visibility.hpp"
#include "state/common.hpp"
#include "state/game_static.hpp"

namespace mf {

void Gold::Start() {
    _rb = gameObject().GetComponent<Rigidbody>();
}

void Gold::FixedUpdate() {
    ChestAnimation* chest = ChestAnimation::instance.get();
    if (!chest || Approximately(chest->goldTarget, glm::vec3(0.f))) return;
    if (engine().input().pointerHeld() && BlackScreenOverlay::instance)
        BlackScreenOverlay::instance->UpdateScene();
    if (_canLerp == kNotStarted) {
        _canLerp = kWaiting;
        StartSequence(StartMove());
    }
    if (_canLerp != kFlying) return;

    const float dt = engine().time().deltaTime();
    if (_lockSpeed) {
        _speed = _maxSpeed;
    } else {
        // At 0.02 s a step adds a tenth: 0.1, 0.11, 0.121, until the cap of 5 takes over after 42
        // steps.
        _speed += _speed * 5.f * dt;
        if (_speed > _maxSpeed) {
            _lockSpeed = true;
            _speed = _maxSpeed;
        }
    }
    Transform& t = transform();
    t.SetPosition(MoveTowards(t.position(), chest->goldTarget, _speed * dt));
    const float d = Common::Distance3D(t.position(), chest->goldTarget);
    // With a quarter of the way left the piece has a quarter of its starting size.
    t.SetLocalScale(_startScale * (_baseRange > 0.f ? d / _baseRange : 0.f));
    if (d < 0.01f) {
        _canLerp = kArrived;
        if (!chest->goldArrived) {
            chest->goldArrived = true;
            if (Coins::instance && GameStatic::instance)
                Coins::instance->SetTarget(static_cast<float>(GameStatic::instance->coins));
        }
    }
}

Sequence Gold::StartMove() {
    _canLerp = kWaiting;
    co_await Wait(_delay);
    const Component* renderer = gameObject().GetComponentInChildren<MeshRenderer>();
    // A piece no camera sees stays in kWaiting and never flies, as FixedUpdate starts the sequence
    // only from kNotStarted.
    if (!renderer || !IsVisibleToAnyCamera(*renderer)) co_return;
    const ChestAnimation* chest = ChestAnimation::instance.get();
    if (!chest) co_return;
    _startScale = transform().localScale();
    _baseRange = Common::Distance3D(transform().position(), chest->goldTarget);
    _canLerp = kFlying;
    // Gravity or leftover speed would pull against the positions set by hand.
    if (_rb) {
        _rb->velocity = glm::vec3(0.f);
        _rb->angularDrag = 0.f;
        _rb->useGravity = false;
    }
    if (auto* box = gameObject().GetComponent<Collider>()) box->SetEnabled(false);
}

}  // namespace mf
