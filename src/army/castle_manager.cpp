/*
 * Fades the castle between colours and fires the win effects partway through. Celebrate starts the
 * fireworks and, after a delay, sets a darker target colour with the full colour behind it.
 * FixedUpdate fades to the first, calls HandOff once for paint, bounce, camera and chest, then
 * fades on to the second. The current, target and final colours together act as the state: when
 * all three match, nothing happens.
 */
#include "army/castle_manager.hpp"

#include "army/celebration_launcher.hpp"
#include "audio/sound_clips.hpp"
#include "audio/sound_manager.hpp"
#include "hud/chest_animation.hpp"
#include "platform/log.hpp"
#include "units/entity.hpp"

namespace mf {

void CastleManager::Awake() {
    instance = this;
}

void CastleManager::Start() {
    _targetColor = _finalColor = Entity::enemyColor;
    _t = 0.f;
    SetColorInstant(Entity::enemyColor);
    const Camera* camera = engine().mainCamera();
    if (camera && camera->transform().childCount() > 0)
        _chestCamera = &camera->transform().GetChild(0).gameObject();
    else
        Log::Error("Castle: the main camera has no chest camera (first child)");
}

void CastleManager::Celebrate() {
    if (_celebLauncher)
        _celebLauncher->Celebrate();
    else
        Log::Error("Castle: no celebration launcher set");
    StartSequence(CastleColorDelay());
}

Sequence CastleManager::CastleColorDelay() {
    co_await Wait(0.7f);
    if (instance) instance->SetColor(Entity::allyColor, true);
}

void CastleManager::SetColor(Color color, bool isEnd) {
    _t = 0.f;
    if (isEnd) {
        // The gap between target and final is what later triggers HandOff; equal colours, as in
        // the other branch, change the castle without a chest.
        _targetColor = color * 0.8f;
        _finalColor = color;
    } else {
        _targetColor = _finalColor = color;
    }
}

void CastleManager::SetColorInstant(Color color) {
    _currentColor = color;
    for (const Ref<MeshRenderer>& renderer : _rendererList)
        if (renderer) renderer->color = color;
}

void CastleManager::FixedUpdate() {
    if (!Approximately(_currentColor, _targetColor)) {
        // The share grows while the start point is the current colour, so the fade gathers pace:
        // steps of 0.02 s cover 0.003 of the remaining gap, then 0.006.
        _t += engine().time().deltaTime() * 0.15f;
        SetColorInstant(Lerp(_currentColor, _targetColor, _t));
    } else if (!Approximately(_currentColor, _finalColor)) {
        _t = 0.f;
        // Closing the gap here keeps HandOff from running again on the next step.
        _targetColor = _finalColor;
        HandOff();
    }
}

void CastleManager::HandOff() {
    ++_handOffCount;
    if (_celebLauncher && _celebLauncher->_paintParticle) PlayWithChildren(*_celebLauncher->_paintParticle);
    Bounce();
    if (_chestCamera) _chestCamera->SetActive(true);
    if (!_chest) {
        Log::Error("Castle: no reward chest set");
        return;
    }
    _chest->gameObject().SetActive(true);
    _chest->Launch();
}

void CastleManager::Bounce() {
    // Filled in before the sequence starts, because the coroutine reads it a frame later.
    InitBounceTween();
    StartSequence(BounceCoroutine());
    if (SoundManager::instance) SoundManager::instance->PlayRandomSound(SoundClips::kCastleBounce.name);
}

void CastleManager::InitBounceTween() {
    _hashBounce = {transform().localScale() * 0.5f, 1.f};
}

Sequence CastleManager::BounceCoroutine() {
    co_await NextFrame();
    engine().tweens().PunchScale(transform(), _hashBounce.amount, _hashBounce.time);
}

}  // namespace mf
