/*
 * Runs the reward chest from its toss to the burst of gold. FixedUpdate drives the steps: physics
 * carries the chest up and down, Catch takes it away from physics, Glide brings it before the
 * camera, and a held pointer opens it. From there Update waits for the animator to reach its open
 * state and starts AfterOpenAnimation, which spawns the gold and starts the timed coroutines.
 * `_step` and `_isOpening` link these stages, so each must change at the point where it does.
 */
#include "hud/chest_animation.hpp"

#include "audio/sound_clips.hpp"
#include "audio/sound_manager.hpp"
#include "audio/vibration.hpp"
#include "flow/black_screen_overlay.hpp"
#include "hud/gold.hpp"
#include "hud/progress_bar.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/trail.hpp"
#include "state/common.hpp"
#include "units/fight_manager.hpp"
#include "units/particles_reference.hpp"

namespace mf {

void ChestAnimation::Awake() {
    instance = this;
    _body = gameObject().GetComponent<Rigidbody>();
    if (transform().childCount() > 0)
        _animator = transform().GetChild(0).gameObject().GetComponent<Animator>();
    if (!_body) Log::Error("ChestAnimation: no rigid body on " + gameObject().name);
    if (!_animator) Log::Error("ChestAnimation: no animator on the first child of " + gameObject().name);
}

void ChestAnimation::Launch() {
    if (ProgressBar::instance) ProgressBar::instance->Hide();
    if (!_body) return;
    _body->AddForce({24.f, 255.f, -204.f}, ForceMode::Force);
    _body->angularVelocity = {20.f, 20.f, 20.f};
}

void ChestAnimation::FixedUpdate() {
    const float dt = engine().time().deltaTime();
    const float height = transform().position().y;
    // The chest has to reach the upper height first. Otherwise one launched from below
    // `_threshold` would be caught at once instead of on its way down.
    if (_step == kRising && height >= _topTreshold) _step = kFalling;
    if (_step == kFalling && height < _threshold) Catch();
    if (_step == kGliding) {
        Glide(dt);
        // The pointer is first read on the next fixed step after arrival. It is tested as held, so
        // a finger already down also opens the chest.
        if (_step == kWaitingForTouch) return;
    }
    if (_step == kWaitingForTouch && engine().input().pointerHeld()) {
        OpenAnimation();
        _step = kOpening;
    }
}

void ChestAnimation::Catch() {
    _step = kGliding;
    const Camera* camera = engine().mainCamera();
    // Without a camera the chest's own position stands in, so the glide still has a target.
    const glm::vec3 c = camera ? camera->transform().position() : transform().position();
    // Centred at x = 0 and 3 units further along z than the camera: a camera at z = -10 gives z =
    // -7. The point to face lies 1 unit below the camera.
    _targetPos = glm::vec3(0.f, 0.4f, c.z + 3.f);
    _targetRotPos = c - glm::vec3(0.f, 1.f, 0.f);
    if (!_body) return;
    _body->velocity = glm::vec3(0.f);
    _body->isKinematic = true;
    _body->angularVelocity = glm::vec3(0.f);
    _body->useGravity = false;
}

// Covers a fraction of the remaining gap per step, so it slows down as it nears. At dt = 0.02 that
// is 10%: a gap of 2 units falls below 0.005 after 57 steps, a little over a second, and the rest
// is snapped.
void ChestAnimation::Glide(float dt) {
    Transform& t = transform();
    const glm::vec3 p = Lerp(t.position(), _targetPos, dt * 5.f);
    t.SetPosition(p);
    auto faceCamera = [&](float rate) {
        const glm::vec3 look = _targetRotPos - t.position();
        // With a direction of almost no length there is nothing to face, so the rotation is left
        // alone.
        if (glm::dot(look, look) > 1e-12f) t.SetRotation(Lerp(t.rotation(), LookRotation(look), rate));
    };
    faceCamera(dt * 5.f);
    if (glm::distance(p, _targetPos) >= 0.005f) return;
    t.SetPosition(_targetPos);
    faceCamera(dt * 10.f);
    // Reached once per glide, because `_step` moves on below and FixedUpdate then stops calling
    // Glide.
    if (FightManager::instance) FightManager::instance->AfterEndAnimation();
    if (_animator) _animator->SetEnabled(true);
    BeforeOpenAnimation();
    _step = kWaitingForTouch;
}

void ChestAnimation::BeforeOpenAnimation() {
    if (transform().childCount() > 0)
        if (auto* trail = transform().GetChild(0).gameObject().GetComponent<TrailRenderer>())
            trail->emitting = false;
    if (_animator) _animator->Play("ChestIdle");
}

void ChestAnimation::OpenAnimation() {
    // Lets Update start watching the animator, which finishes the opening.
    _isOpening = true;
    if (_chestParticles) _chestParticles->Play();
    if (SoundManager::instance)
        SoundManager::instance->PlaySound(SoundClips::kChestOpening.pack, SoundClips::kChestOpening.name);
    Vibration::Pulse(500);
    if (_animator) _animator->SetBool("opening", true);
    // glm::quat takes w first, so this is the identity: the model is turned upright whatever tilt
    // it had.
    if (transform().childCount() > 0) transform().GetChild(0).SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
}

void ChestAnimation::Update() {
    if (_isOpening && _animator && _animator->currentState() == "CanOpen") {
        // Cleared first, because the animator can stay in this state for many frames and the gold
        // must spawn only once.
        _isOpening = false;
        AfterOpenAnimation();
    }
}

void ChestAnimation::AfterOpenAnimation() {
    // Started ahead of the template check, so UpdateScene is still called when there is no gold to
    // spawn.
    StartSequence(FeedGoldCoroutine());
    if (_animator) _animator->SetBool("open", true);
    if (SoundManager::instance)
        SoundManager::instance->PlaySound(SoundClips::kChestOpen.pack, SoundClips::kChestOpen.name);
    InitBounceTween();
    StartSequence(BounceCoroutine());
    if (!_singleCoins) {
        Log::Error("ChestAnimation: no gold template set on " + gameObject().name);
        return;
    }
    GameObject& coins = engine().Instantiate(_singleCoins, transform().position(), transform().rotation());
    TemplatePtr shine;
    if (ParticlesReference::instance) {
        const auto& table = ParticlesReference::instance->particlesRefDict;
        if (auto it = table.find(ParticlesEnum::CoinShine); it != table.end()) shine = it->second;
    }
    if (!shine) Log::Error("ChestAnimation: no particle template for CoinShine");
    Random& random = engine().random();
    // A float sum on purpose: a boundary of ten can fall one piece late, as the delays were tuned.
    float k = 0.f;
    // k grows by 0.1 per child, with or without a Gold, and its whole part sets the delay, so
    // pieces leave in groups of about ten, 0.01 s apart. Piece 25 has k near 2.5 and waits 0.02 s.
    for (Transform* child : coins.transform().children()) {
        GameObject& piece = child->gameObject();
        if (Gold* gold = piece.GetComponent<Gold>())
            gold->_delay = static_cast<float>(static_cast<int>(k)) * 0.01f;
        if (Rigidbody* body = piece.GetComponent<Rigidbody>()) {
            const float x = random.Range(-40.f, 40.f);
            // The range starts above zero, so each piece is pushed upwards while x and z scatter
            // it to either side.
            const float y = random.Range(10.f, 40.f);
            const float z = random.Range(-40.f, 40.f);
            body->AddForce({x, y, z});
        }
        // Created as a child of the piece, so the shine travels with it.
        if (shine) engine().Instantiate(shine, child->position(), child->rotation(), child);
        k += 0.1f;
    }
}

// Measures the scale now, though the punch starts a frame later: a scale of 2 gives an amount of
// 1, over one second.
void ChestAnimation::InitBounceTween() {
    _hashBounce = {transform().localScale() * 0.5f, 1.f};
}

Sequence ChestAnimation::BounceCoroutine() {
    co_await NextFrame();
    engine().tweens().PunchScale(transform(), _hashBounce.amount, _hashBounce.time);
}

Sequence ChestAnimation::FeedGoldCoroutine() {
    co_await Wait(2.f);
    if (const Camera* camera = engine().mainCamera()) {
        const glm::vec2 corner(engine().screenSize());
        // Projected at the chest's own depth, then pushed 0.2 units further in x and y. goldTarget
        // is not set until two seconds after the opening.
        goldTarget =
            Common::Pos2DTo3DZ(*camera, corner, transform().position().z) + glm::vec3(0.2f, 0.2f, 0.f);
    } else {
        Log::Error("ChestAnimation: no main camera to aim the gold at");
    }
    // Runs with or without a camera, so the scene update comes about six seconds after the
    // opening.
    co_await Wait(4.f);
    if (BlackScreenOverlay::instance) BlackScreenOverlay::instance->UpdateScene();
}

}  // namespace mf
