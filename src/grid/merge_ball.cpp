#include "grid/merge_ball.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sound_clips.hpp"
#include "audio/sound_manager.hpp"
#include "platform/particles.hpp"
#include "platform/render.hpp"
#include "state/common.hpp"
#include "units/entity.hpp"
#include "units/war_class.hpp"

namespace mf {

namespace {
constexpr float kSpeed = 10.f;         // world units per second along the straight line
constexpr float kLingerSeconds = 5.f;  // the burst and the fading trail stay with the survivor this long
}  // namespace

void MergeBall::Fire(Entity& target, ParticlesEnum particleEnum) {
    _currentTargetPos = target.transform().position();
    _target = target;
    _baseY = transform().position().y;
    _baseDistance = Common::Distance2D(transform().position(), _currentTargetPos);
    _particleEnum = particleEnum;
    _fired = true;
}

float MergeBall::CircleFunction(float x) {
    return std::sqrt(std::max(0.f, 1.f - x * x));
}

void MergeBall::Start() {
    if (SoundManager::instance)
        SoundManager::instance->PlaySound(SoundClips::kMerge.pack, SoundClips::kMerge.name,
                                          transform().position());
    _tr = gameObject().GetComponentInChildren<TrailRenderer>(true);
}

void MergeBall::Update() {
    if (!_target) {
        // The survivor vanished mid-flight: nothing to burst on, so the ball fades out like an arrival.
        if (_fired && !_arrived) {
            _arrived = true;
            if (_tr) _tr->emitting = false;
            StartSequence(DestroyCoroutine());
        }
        return;
    }
    Entity& target = *_target;
    _currentTargetPos = target.transform().position();

    if (Common::Distance2D(transform().position(), _currentTargetPos) < _distanceThreshold) {
        if (target.warClass) target.warClass->AttackParticles(target.transform(), _particleEnum);
        transform().SetParent(&target.transform(), true);
        _target = nullptr;
        _arrived = true;
        if (_tr) _tr->emitting = false;
        // Only the trail and the burst linger: the ball itself is spent.
        if (auto* ball = gameObject().GetComponent<MeshRenderer>()) ball->SetVisible(false);
        for (ParticleSystem* glow : gameObject().GetComponentsInChildren<ParticleSystem>(true))
            glow->Stop();
        StartSequence(DestroyCoroutine());
    }

    const glm::vec3 p0 = transform().position();
    glm::vec3 p = MoveTowards(p0, _currentTargetPos, engine().time().deltaTime() * kSpeed);
    const float d = Common::Distance2D(p, _currentTargetPos);
    // Fired from right above the target there is no arc to follow: the ball stays at its start height.
    const float t = _baseDistance > 0.f ? 1.f - std::min(d, _baseDistance) / _baseDistance : 1.f;
    const float u = t <= 0.5f ? 1.f - 2.f * t : 1.f - 2.f * (1.f - t);
    p.y = _baseY + CircleFunction(u) * _maxY;
    transform().SetPosition(p);

    const glm::vec3 step = p - p0;
    if (glm::dot(step, step) > 0.f) {
        transform().LookAt(p + step);
        transform().Rotate(glm::vec3(1.f, 0.f, 0.f), -90.f, Space::Self);
    }
}

Sequence MergeBall::DestroyCoroutine() {
    co_await Wait(kLingerSeconds);
    engine().Destroy(gameObject());
}

}  // namespace mf
